# Writes the service worker from its template: the list of the site's files, and a
# cache version taken from their content. Run with -DTEMPLATE= -DOUTPUT= -DSITE= -DFILES=a,b
string(REPLACE "," ";" FILES "${FILES}")
set(hashes "")
set(quoted "")
foreach(file IN LISTS FILES)
  file(SHA256 "${SITE}/${file}" hash)
  string(APPEND hashes "${hash}")
  list(APPEND quoted "'${file}'")
endforeach()
string(SHA256 SITE_VERSION "${hashes}")
string(SUBSTRING "${SITE_VERSION}" 0 16 SITE_VERSION)
list(JOIN quoted ", " SITE_FILES)
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY)
