# Writes the page with its bundled stylesheet inside: the link to page.css becomes a style
# element, so the first layout waits for no other file.
# Run with -DPAGE= -DSTYLE= -DOUTPUT=
file(READ "${PAGE}" html)
file(READ "${STYLE}" style)
set(link [[<link rel="stylesheet" href="page.css">]])
string(FIND "${html}" "${link}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "${PAGE} has no ${link}")
endif()
string(REPLACE "${link}" "<style>${style}</style>" html "${html}")
file(WRITE "${OUTPUT}" "${html}")
