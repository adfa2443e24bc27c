# Writes the page's service worker: every file of the build with its SHA-256, and the hash of them
# all, which names the worker's cache.
#   cmake -DPAGE_DIR=... -DTEMPLATE=.../sw.js -DOUTPUT=.../sw.js "-DFILES=a;b" -P stamp.cmake
set(entries "")
set(all "")
foreach(name IN LISTS FILES)
  file(SHA256 "${PAGE_DIR}/${name}" sum)
  list(APPEND entries "\"${name}\": \"${sum}\"")
  string(APPEND all "${name} ${sum}\n")
endforeach()
string(SHA256 hash "${all}")
string(SUBSTRING "${hash}" 0 16 hash)
list(JOIN entries ", " entries)
set(PAGE_BUILD "{\"hash\": \"${hash}\", \"files\": {${entries}}}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
