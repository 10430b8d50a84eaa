# Installs the build into a fresh prefix and checks the layout a desktop expects: the program
# and its help files together in lib/quillmark, a link to it in bin, the menu entry, the icon,
# the AppStream description and the manual page. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed:\n${output}")
endif()

set(program "${PREFIX}/lib/quillmark/quillmark")
foreach(file
        lib/quillmark/quillmark lib/quillmark/quillmrk.hlp lib/quillmark/quilltag.hlp
        share/applications/quillmark.desktop
        share/icons/hicolor/scalable/apps/quillmark.svg
        share/metainfo/quillmark.metainfo.xml
        share/man/man1/quillmark.1.gz)
    if(NOT EXISTS "${PREFIX}/${file}" OR IS_DIRECTORY "${PREFIX}/${file}")
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()

if(NOT IS_SYMLINK "${PREFIX}/bin/quillmark")
    message(FATAL_ERROR "bin/quillmark is not a link")
endif()
file(READ_SYMLINK "${PREFIX}/bin/quillmark" target)
if(IS_ABSOLUTE "${target}")
    message(FATAL_ERROR "bin/quillmark points at an absolute path: ${target}")
endif()
file(REAL_PATH "${PREFIX}/bin/quillmark" resolved)
file(REAL_PATH "${program}" expected)
if(NOT resolved STREQUAL expected)
    message(FATAL_ERROR "bin/quillmark leads to ${resolved}, not ${expected}")
endif()

file(STRINGS "${PREFIX}/share/applications/quillmark.desktop" entry)
# The menu entry hands the files chosen in a file manager to the program, and offers it for
# pages.
foreach(line "Exec=quillmark %F" "Icon=quillmark" "Type=Application"
        "MimeType=text/html;application/xhtml+xml;")
    if(NOT line IN_LIST entry)
        message(FATAL_ERROR "quillmark.desktop lacks ${line}")
    endif()
endforeach()

# The freedesktop validators (scripts/deps installs them) find nothing to say.
find_program(desktop_file_validate desktop-file-validate REQUIRED)
execute_process(COMMAND "${desktop_file_validate}" "${PREFIX}/share/applications/quillmark.desktop"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0 OR NOT output STREQUAL "")
    message(FATAL_ERROR "desktop-file-validate:\n${output}")
endif()
find_program(appstreamcli appstreamcli REQUIRED)
# The component id is the desktop file's name, which is not in reverse-DNS form; everything
# else, down to the pedantic remarks, must pass.
execute_process(COMMAND "${appstreamcli}" validate --no-net --pedantic
        --override=cid-desktopapp-is-not-rdns=info
        "${PREFIX}/share/metainfo/quillmark.metainfo.xml"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "appstreamcli validate:\n${output}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
