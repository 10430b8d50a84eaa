# Builds the Debian package from this build with CPack, into a scratch directory, and checks
# its name, its fields and that it holds the install layout.
# Run as: cmake -DBUILD_DIR=... -DOUT=... -DVERSION=... -P check_package.cmake
cmake_minimum_required(VERSION 3.25)
find_program(dpkg_deb dpkg-deb)
if(NOT dpkg_deb)
    # The test's skip pattern; a machine without dpkg builds no Debian packages.
    message("dpkg-deb not found: no Debian package is built here")
    return()
endif()

file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -B "${OUT}"
    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed:\n${output}")
endif()

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE arch
    OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(deb "${OUT}/quillmark_${VERSION}_${arch}.deb")
if(NOT EXISTS "${deb}")
    file(GLOB built "${OUT}/*.deb")
    message(FATAL_ERROR "no ${deb}; built: ${built}")
endif()

execute_process(COMMAND "${dpkg_deb}" -c "${deb}" OUTPUT_VARIABLE listing
    COMMAND_ERROR_IS_FATAL ANY)
foreach(file
        usr/lib/quillmark/quillmark usr/lib/quillmark/quillmrk.hlp usr/lib/quillmark/quilltag.hlp
        "usr/bin/quillmark -> ../lib/quillmark/quillmark"
        usr/share/applications/quillmark.desktop
        usr/share/icons/hicolor/scalable/apps/quillmark.svg
        usr/share/icons/hicolor/16x16/apps/quillmark.png
        usr/share/icons/hicolor/32x32/apps/quillmark.png
        usr/share/icons/hicolor/48x48/apps/quillmark.png
        usr/share/icons/hicolor/64x64/apps/quillmark.png
        usr/share/icons/hicolor/128x128/apps/quillmark.png
        usr/share/icons/hicolor/256x256/apps/quillmark.png
        usr/share/metainfo/quillmark.metainfo.xml
        usr/share/man/man1/quillmark.1.gz
        usr/share/doc/quillmark/copyright usr/share/doc/quillmark/changelog.gz)
    string(FIND "${listing}" " ./${file}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks ${file}; it holds:\n${listing}")
    endif()
endforeach()
# Files owned by root, none writable but by their owner.
string(REGEX MATCHALL "\n[^\n]*" lines "\n${listing}")
foreach(line IN LISTS lines)
    if(line STREQUAL "\n")
        continue()
    endif()
    if(line MATCHES "^\n[-d](....w|.......w)" OR NOT line MATCHES "^\n[^ ]+ root/root ")
        message(FATAL_ERROR "wrong mode or owner: ${line}")
    endif()
endforeach()

execute_process(COMMAND "${dpkg_deb}" -f "${deb}" Package Version Architecture Depends
        Recommends
    OUTPUT_VARIABLE fields COMMAND_ERROR_IS_FATAL ANY)
# On a Wayland desktop the program draws through Qt's Wayland plugin, which it recommends.
foreach(field "Package: quillmark" "Version: ${VERSION}" "Architecture: ${arch}"
        "Recommends: qt6-wayland")
    string(FIND "${fields}" "${field}\n" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "the package lacks the field ${field}:\n${fields}")
    endif()
endforeach()
# The dependencies come from the libraries the program links, and the platform plugins.
foreach(dependency libqt6widgets6 libqt6gui6 libqt6core6 libc6 qt6-qpa-plugins)
    if(NOT fields MATCHES "Depends:.*[ ,]${dependency}[ ,(\n]")
        message(FATAL_ERROR "the package does not depend on ${dependency}:\n${fields}")
    endif()
endforeach()
file(REMOVE_RECURSE "${OUT}")
