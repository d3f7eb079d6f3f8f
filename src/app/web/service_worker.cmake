# Writes the page's service worker once its files are built:
#   cmake -DPAGE_DIR=... -DTEMPLATE=...sw.js.in -DFILES="a;b;c" -P service_worker.cmake
# Its cache is named after the build: the first 16 hexadecimal digits of a
# SHA-256 over the names and contents of the page's files.
set(digest_input "")
foreach(file IN LISTS FILES)
  file(SHA256 ${PAGE_DIR}/${file} sum)
  string(APPEND digest_input "${file} ${sum}\n")
endforeach()
string(SHA256 build "${digest_input}")
string(SUBSTRING ${build} 0 16 MORV_PAGE_BUILD)
list(TRANSFORM FILES REPLACE "^(.+)$" "'\\1'" OUTPUT_VARIABLE quoted)
list(JOIN quoted ", " MORV_PAGE_FILES)
configure_file(${TEMPLATE} ${PAGE_DIR}/morvantilux-sw.js @ONLY)
