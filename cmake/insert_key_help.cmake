# cmake -DPAGE=configured.1 -DKEYS=keys.roff -DOUT=page.1 -P insert_key_help.cmake
# Puts the key help made from the command table where the manual page has
# the line `.\" the keys of the command table`.
file(READ ${PAGE} page)
file(READ ${KEYS} keys)
string(REPLACE ".\\\" the keys of the command table\n" "${keys}" page "${page}")
file(WRITE ${OUT} "${page}")
