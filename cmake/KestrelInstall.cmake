# What the package ships beyond the binaries that each folder installs: a manual page for
# every program, the Debian package settings, and the list of files the package must hold.

# Every installed program; each has docs/man/<program>.1 and is installed as bin/<program>.
set(KESTREL_PROGRAMS
    kestrel
    kestrel-access-code
    kestrel-cli
    kestrel-pcs-sim
)

foreach(program IN LISTS KESTREL_PROGRAMS)
    install(FILES ${CMAKE_SOURCE_DIR}/docs/man/${program}.1 DESTINATION share/man/man1)
endforeach()

# The files the package must hold, no more and no fewer; scripts/check-package.sh compares.
set(kestrel_package_files
    usr/share/applications/kestrel.desktop
    usr/share/metainfo/com.tarnwell.kestrel.metainfo.xml
    usr/share/icons/hicolor/scalable/apps/kestrel.svg
)
foreach(size 16 24 32 48 64 128 256)
    list(APPEND kestrel_package_files usr/share/icons/hicolor/${size}x${size}/apps/kestrel.png)
endforeach()
foreach(program IN LISTS KESTREL_PROGRAMS)
    list(APPEND kestrel_package_files usr/bin/${program} usr/share/man/man1/${program}.1)
endforeach()
list(SORT kestrel_package_files)
list(JOIN kestrel_package_files "\n" kestrel_package_text)
file(WRITE ${CMAKE_BINARY_DIR}/package-files.txt "${kestrel_package_text}\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kestrel)
set(CPACK_PACKAGE_VENDOR Tarnwell)
set(CPACK_PACKAGE_CONTACT "Kestrel developers <kestrel@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "PCS firmware update and parameter tool")
set(CPACK_PACKAGE_DESCRIPTION "Kestrel updates the firmware of a PCS (power conversion \
system) over Ethernet and writes batches of its parameter registers over Modbus TCP. \
It comes with kestrel-pcs-sim, a simulated PCS for training and tests.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its window-system plugins at run time, so dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# The About box's Chinese text.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-zenhei")
include(CPack)
