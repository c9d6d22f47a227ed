# Run by `cmake --install`: writes one desktop entry (VESK_ENTRY_TEMPLATE, for the program VESK_PROGRAM) for the
# prefix being installed to and installs it.
# Exec= holds the program's absolute path in double quotes, escaped by the desktop entry rules: ", `, $ and \
# take a backslash inside the quotes, % is doubled, then the string escape doubles every backslash.
if(IS_ABSOLUTE "${VESK_BINDIR}")
    set(exec "${VESK_BINDIR}/${VESK_PROGRAM}")
else()
    set(exec "${CMAKE_INSTALL_PREFIX}/${VESK_BINDIR}/${VESK_PROGRAM}")
endif()
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\"" "\\\"" exec "${exec}")
string(REPLACE "`" "\\`" exec "${exec}")
string(REPLACE "$" "\\$" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(VESK_DESKTOP_EXEC "\"${exec}\"")
configure_file("${VESK_ENTRY_TEMPLATE}" "${VESK_ENTRY_OUTPUT}" @ONLY)
if(IS_ABSOLUTE "${VESK_DATADIR}")
    set(applications "${VESK_DATADIR}/applications")
else()
    set(applications "${CMAKE_INSTALL_PREFIX}/${VESK_DATADIR}/applications")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${VESK_ENTRY_OUTPUT}")
