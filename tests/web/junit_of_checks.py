#!/usr/bin/env python3
"""Turns the checks the web page's test programs print ("ok: what" and
"FAILED: what", one a line) into a JUnit file that ./test.sh reads like
ctest's, one test case a check. A program's output, which ends with the
page's log when a check failed, goes with its first failed check only, so
the report shows it once. A program that ended badly without a FAILED line
(a crash, a build that did not run) is one failed case with its output.

  junit_of_checks.py OUT.xml NAME:EXIT_CODE:OUTPUT_FILE...
"""
import sys
import xml.etree.ElementTree as ElementTree


def cases_of(name, exit_code, output):
    cases = []
    failed = False
    for line in output.splitlines():
        if line.startswith("ok: "):
            cases.append((line[4:], True))
        elif line.startswith("FAILED: "):
            cases.append((line[8:], False))
            failed = True
    if exit_code != 0 and not failed:
        cases.append((f"{name} ran to its end (exit status {exit_code})", False))
    return cases


def main(out_path, runs):
    suites = ElementTree.Element("testsuites")
    for run in runs:
        name, code, path = run.split(":", 2)
        with open(path, encoding="utf-8", errors="replace") as f:
            output = f.read()
        suite = ElementTree.SubElement(suites, "testsuite", name=name)
        told = False  # the program's output (with the page's log) goes with its first failed check only
        for what, ok in cases_of(name, int(code), output):
            case = ElementTree.SubElement(suite, "testcase", name=f"{name}: {what}", classname=name,
                                          status="run" if ok else "fail")
            if not ok:
                ElementTree.SubElement(case, "failure", message=what)
                text = f"(the output of {name} is shown with its first failed check)" if told else output
                ElementTree.SubElement(case, "system-out").text = text
                told = True
    ElementTree.ElementTree(suites).write(out_path, encoding="utf-8", xml_declaration=True)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
