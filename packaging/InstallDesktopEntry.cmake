# Run by `cmake --install`: writes one desktop entry (VESK_ENTRY_TEMPLATE, for the program VESK_PROGRAM, named
# VESK_ENTRY_NAME) for the prefix being installed to and installs it.
# Exec= holds the program's absolute path, % doubled. A path with a reserved character goes in double quotes,
# escaped by the desktop entry rules (", `, $ and \ take a backslash inside the quotes, then the string escape
# doubles every backslash); any other path stands bare, as the generic xdg-open of xdg-utils (window-manager-only
# sessions) takes the first word of Exec= literally, quotes and all, and then cannot start the program.
if(IS_ABSOLUTE "${VESK_BINDIR}")
    set(exec "${VESK_BINDIR}/${VESK_PROGRAM}")
else()
    set(exec "${CMAKE_INSTALL_PREFIX}/${VESK_BINDIR}/${VESK_PROGRAM}")
endif()
if(exec MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "\"" "\\\"" exec "${exec}")
    string(REPLACE "`" "\\`" exec "${exec}")
    string(REPLACE "$" "\\$" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(VESK_DESKTOP_EXEC "\"${exec}\"")
else()
    string(REPLACE "%" "%%" VESK_DESKTOP_EXEC "${exec}")
endif()
# Written in a folder of this install's own under VESK_ENTRY_STAGING: installs of one build to two prefixes at
# the same time would otherwise write the same file and each could put the other's entry in place.
string(RANDOM LENGTH 16 staging)
set(staging "${VESK_ENTRY_STAGING}/install-${staging}")
configure_file("${VESK_ENTRY_TEMPLATE}" "${staging}/${VESK_ENTRY_NAME}" @ONLY)
if(IS_ABSOLUTE "${VESK_DATADIR}")
    set(applications "${VESK_DATADIR}/applications")
else()
    set(applications "${CMAKE_INSTALL_PREFIX}/${VESK_DATADIR}/applications")
endif()
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${staging}/${VESK_ENTRY_NAME}")
file(REMOVE_RECURSE "${staging}")
