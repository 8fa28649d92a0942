# Debian packages, one per install component: libkvsdk1 (the shared library), libkvsdk-dev (the
# headers, kvsdk.pc and the unversioned link), corvanta (the tool and the virtual printer) and
# corvanta-agent (the printers' status for Prometheus and MQTT, with its service).
# corvanta-printer-app (the IPP printer application and its service).
# `cpack` in a build folder writes them into its packages/ folder.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PACKAGE_VENDOR "Orvek")
set(CPACK_PACKAGE_CONTACT "Corvanta maintainers <maintainers@corvanta.example>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development tool agent printerapp)
set(CPACK_COMPONENTS_GROUPING IGNORE)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/sdk)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://corvanta.example")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME libkvsdk${PROJECT_VERSION_MAJOR})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
# The fonts text printed as a picture falls back on by default (the libraries come by shlibdeps).
set(CPACK_DEBIAN_LIBRARY_PACKAGE_DEPENDS "fonts-noto-core, fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/data/debian/library/triggers)
# ldconfig is left to that trigger: the scripts CPack adds to call it are taken out again.
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/DropLdconfigScripts.cmake)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
    "receipt and label printer SDK - shared library
The SDK opens a receipt (POS) or label printer over a CUPS queue, a serial
port, TCP, a USB printer device, USB by vendor and product id, a parallel port
or a file, and turns printing operations (text, barcodes, QR and PDF417 codes,
raster images, page-mode and label documents, status queries) into the
printer's command bytes.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libkvsdk-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
    "libkvsdk${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-1)")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
    "receipt and label printer SDK - development files
The headers (kvsdk.h, kvsdk_types.h), the pkg-config file kvsdk.pc and the
link to the shared library, for building programs that print to receipt and
label printers through the SDK's C interface.")

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME corvanta)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_PACKAGE_DEPENDS
    "libkvsdk${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-1), fonts-wqy-zenhei, fonts-dejavu-core, fonts-noto-core, libqt5svg5")
set(CPACK_COMPONENT_TOOL_DESCRIPTION
    "desktop tool for exercising receipt and label printers
Corvanta opens a receipt (POS) or label printer over a CUPS queue, a serial
port, TCP, a USB printer device, a parallel port or a file, prints text,
barcodes, codes, pictures, page-mode and label documents, sends raw commands
and files, runs a catalogue of printer tests, shows and saves what the
printer sends back and finds network printers.
.
It comes with corvanta-virtual-printer, a printer that renders what it
receives into pictures, text and a log of every command.")

set(CPACK_DEBIAN_AGENT_PACKAGE_NAME corvanta-agent)
set(CPACK_DEBIAN_AGENT_PACKAGE_SECTION net)
set(CPACK_DEBIAN_AGENT_PACKAGE_DEPENDS "libkvsdk${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-1)")
set(CPACK_DEBIAN_AGENT_PACKAGE_SUGGESTS "prometheus, mosquitto")
# The configuration is the administrator's: upgrades keep their edits.
set(CPACK_DEBIAN_AGENT_PACKAGE_CONTROL_EXTRA ${CMAKE_SOURCE_DIR}/data/debian/agent/conffiles)
set(CPACK_COMPONENT_AGENT_DESCRIPTION
    "receipt printers' status for Prometheus and MQTT
corvanta-agent asks many receipt printers, over serial, USB, parallel or TCP,
for their real-time status (on line, paper out or near its end, cover open,
errors, drawer) and serves it as Prometheus metrics and, optionally, as
retained MQTT messages with Home Assistant discovery. It comes with a systemd
service, alerting rules and a Grafana dashboard.")
set(CPACK_DEBIAN_PRINTERAPP_PACKAGE_NAME corvanta-printer-app)
set(CPACK_DEBIAN_PRINTERAPP_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PRINTERAPP_PACKAGE_DEPENDS "libkvsdk${PROJECT_VERSION_MAJOR} (= ${PROJECT_VERSION}-1)")
set(CPACK_DEBIAN_PRINTERAPP_PACKAGE_RECOMMENDS "avahi-daemon")
set(CPACK_COMPONENT_PRINTERAPP_DESCRIPTION
    "receipt printers as driverless IPP Everywhere printers
corvanta-printer-app is a printer application on PAPPL: every program that
prints on Linux (through a CUPS queue made with lpadmin -m everywhere, or
found by DNS-SD) prints on receipt printers reached over TCP, serial, USB,
USB by id, parallel, a CUPS queue or a file. Pages are printed at the roll's
width without their blank ends and cut; jobs wait while the paper is out.
.
It comes with a systemd service keeping its printers in
/var/lib/corvanta-printer-app.")

configure_file(${CMAKE_SOURCE_DIR}/data/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/changelog.Debian COMMAND_ERROR_IS_FATAL ANY)

# Every package carries the copyright file and a changelog where Debian looks for them.
foreach(component library development tool agent printerapp)
  string(TOUPPER ${component} upper)
  set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
  install(FILES ${CMAKE_SOURCE_DIR}/data/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
  install(FILES ${CMAKE_BINARY_DIR}/changelog.Debian.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

include(CPack)
