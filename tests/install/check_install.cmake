# Installs the build into a fresh prefix and checks the layout a desktop expects: the program
# and its help files together in lib/quillmark, a link to it in bin, the menu entry, the icon
# as SVG and as PNG at each size, the AppStream description, the manual page and the licence. Run as: cmake -DBUILD_DIR=... -DPREFIX=... -P check_install.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "install failed:\n${output}")
endif()

set(program "${PREFIX}/lib/quillmark/quillmark")
set(icon_sizes 16 32 48 64 128 256)
set(png_icons)
foreach(size IN LISTS icon_sizes)
    list(APPEND png_icons share/icons/hicolor/${size}x${size}/apps/quillmark.png)
endforeach()
foreach(file
        lib/quillmark/quillmark lib/quillmark/quillmrk.hlp lib/quillmark/quilltag.hlp
        share/applications/quillmark.desktop
        share/icons/hicolor/scalable/apps/quillmark.svg
        share/metainfo/quillmark.metainfo.xml
        share/man/man1/quillmark.1.gz share/doc/quillmark/copyright ${png_icons})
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

# Each PNG is drawn at the size its folder names: the width and height of its IHDR chunk.
foreach(size IN LISTS icon_sizes)
    set(png "${PREFIX}/share/icons/hicolor/${size}x${size}/apps/quillmark.png")
    file(READ "${png}" header LIMIT 24 HEX)
    math(EXPR want "${size}" OUTPUT_FORMAT HEXADECIMAL)
    string(SUBSTRING "${want}" 2 -1 want)
    string(LENGTH "${want}" length)
    while(length LESS 8)
        string(PREPEND want 0)
        math(EXPR length "${length} + 1")
    endwhile()
    if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${want}${want}")
        message(FATAL_ERROR "${png} is no ${size}x${size} PNG: ${header}")
    endif()
endforeach()

# The licence is MIT, and the copyright file gives its text.
file(READ "${PREFIX}/share/doc/quillmark/copyright" copyright)
if(NOT copyright MATCHES "\nFiles: [*]\nCopyright: [^\n]+\nLicense: MIT\n"
        OR NOT copyright MATCHES "\nLicense: MIT\n Permission is hereby granted"
        OR copyright MATCHES "License: none")
    message(FATAL_ERROR "the copyright file does not give the MIT licence:\n${copyright}")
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
