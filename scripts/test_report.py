#!/usr/bin/env python3
"""The readable part of ./test.sh: what one build's test run came to, and the total.

  test_report.py run LABEL JUNIT.xml TALLY    print the failures of one run in full,
                                              add its counts to the tally file
  test_report.py failed-build LABEL TALLY     count a build that did not build
  test_report.py total TALLY                  one line per build, then the total

The tally holds one JSON record a line, so the phases of test.sh can add to it
one after the other.
"""
import json
import sys
import xml.etree.ElementTree as ElementTree
from collections import Counter


def skip_reason(output):
    # GoogleTest prints "file:line: Skipped" and the message on the lines after.
    lines = (output or "").splitlines()
    for i, line in enumerate(lines):
        if line.endswith(": Skipped") and i + 1 < len(lines) and lines[i + 1].strip():
            return lines[i + 1].strip()
    return "no reason given"


def read_run(junit_path):
    cases = ElementTree.parse(junit_path).getroot().iter("testcase")
    passed, failures, skips = 0, [], []
    for case in cases:
        status = case.get("status")
        output = case.findtext("system-out") or ""
        if status == "run":
            passed += 1
        elif status in ("notrun", "disabled") and case.find("skipped") is not None:
            skips.append(skip_reason(output))
        else:
            failures.append((case.get("name"), output))
    return passed, failures, skips


def add_to_tally(tally_path, record):
    with open(tally_path, "a", encoding="utf-8") as tally:
        tally.write(json.dumps(record) + "\n")


def run(label, junit_path, tally_path):
    passed, failures, skips = read_run(junit_path)
    for name, output in failures:
        print(f"---- FAILED: {name} ({label}) ----")
        print(output.rstrip("\n"))
        print(f"---- end of {name} ----")
    add_to_tally(tally_path, {"label": label, "passed": passed, "failed": len(failures), "skips": skips,
                              "failures": [name for name, _ in failures]})
    print(f"{label}: {passed} passed, {len(failures)} failed, {len(skips)} skipped")


def failed_build(label, tally_path):
    add_to_tally(tally_path, {"label": label, "passed": 0, "failed": 1, "skips": [], "failures": ["the build"]})


def skipped_text(skips):
    if not skips:
        return ""
    reasons = Counter(skips)
    why = ", ".join(f'"{reason}"' + ("" if n == 1 else f" in {n} tests") for reason, n in reasons.items())
    return f", {len(skips)} skipped ({why})"


def total(tally_path):
    with open(tally_path, encoding="utf-8") as tally:
        records = [json.loads(line) for line in tally if line.strip()]
    for r in records:
        if r["failures"] == ["the build"] and r["passed"] == 0:
            print(f"{r['label']}: did not build")
            continue
        line = f"{r['label']}: {r['passed']} passed, {r['failed']} failed{skipped_text(r['skips'])}"
        if r["failures"]:
            names = r["failures"][:10] + ([f"{len(r['failures']) - 10} more"] if len(r["failures"]) > 10 else [])
            line += " (failed: " + ", ".join(names) + ")"
        print(line)
    passed = sum(r["passed"] for r in records)
    failed = sum(r["failed"] for r in records)
    skips = [s for r in records for s in r["skips"]]
    print(f"{passed} passed, {failed} failed{skipped_text(skips)}")
    return 1 if failed else 0


def main(argv):
    if len(argv) == 5 and argv[1] == "run":
        run(argv[2], argv[3], argv[4])
        return 0
    if len(argv) == 4 and argv[1] == "failed-build":
        failed_build(argv[2], argv[3])
        return 0
    if len(argv) == 3 and argv[1] == "total":
        return total(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
