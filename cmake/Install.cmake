# Installation and the Debian package.
#
# The program finds its word database beside its executable (the folder of
# QCoreApplication::applicationDirPath(), which Qt takes from /proc/self/exe,
# so symbolic links to the executable are resolved first). The executable
# and its data therefore share one program folder:
#
#   <prefix>/lib/tarnwick-wordloft/        wordloft, wls.twlf.java,
#                                          Tarnwick.dsn, LICENSE.WordNet
#   <prefix>/bin/wordloft                  relative symbolic link to it
#   <prefix>/share/applications/           wordloft.desktop
#   <prefix>/share/metainfo/               io.github.tarnwick.Wordloft.metainfo.xml
#   <prefix>/share/icons/hicolor/NxN/apps/ wordloft.png
#   <prefix>/share/doc/tarnwick-wordloft/  copyright, LICENSE.WordNet, changelog.gz
#   <prefix>/share/man/man1/               wordloft.1.gz
#
# `cmake --install <build>` uses CMAKE_INSTALL_PREFIX (/usr/local unless
# set); the package is made with the prefix /usr.

include(GNUInstallDirs)

set(WORDLOFT_PACKAGE_NAME tarnwick-wordloft)
# Not CMAKE_INSTALL_LIBDIR: on Debian that becomes lib/<multiarch> for the
# prefix /usr, which is for shared libraries; a program's private folder is
# lib/<package>.
set(WORDLOFT_INSTALL_PROGRAMDIR "lib/${WORDLOFT_PACKAGE_NAME}" CACHE STRING
    "Folder under the prefix that holds the executable and its data")
set(WORDLOFT_INSTALL_DOCDIR "${CMAKE_INSTALL_DATAROOTDIR}/doc/${WORDLOFT_PACKAGE_NAME}")

# The speech helper beside the program, which starts it from its own folder.
install(TARGETS wordloft wordloft-speech RUNTIME DESTINATION ${WORDLOFT_INSTALL_PROGRAMDIR})
install(FILES
    ${WORDLOFT_BIN_DIR}/wls.twlf.java
    ${WORDLOFT_BIN_DIR}/Tarnwick.dsn
    ${PROJECT_SOURCE_DIR}/data/LICENSE.WordNet
    DESTINATION ${WORDLOFT_INSTALL_PROGRAMDIR})

# The launcher in bin is a relative link, so the installed tree can be moved
# (DESTDIR, the package's staging folder) without breaking it.
file(RELATIVE_PATH _wordloft_link_target
     /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${WORDLOFT_INSTALL_PROGRAMDIR}/wordloft)
set(_wordloft_link ${CMAKE_BINARY_DIR}/install-link/wordloft)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/install-link)
file(CREATE_LINK ${_wordloft_link_target} ${_wordloft_link} SYMBOLIC)
install(FILES ${_wordloft_link} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${PROJECT_SOURCE_DIR}/resources/wordloft.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.tarnwick.Wordloft.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/metainfo)
foreach(_size 16 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/wordloft-${_size}.png
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${_size}x${_size}/apps
          RENAME wordloft.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${PROJECT_SOURCE_DIR}/data/LICENSE.WordNet
        DESTINATION ${WORDLOFT_INSTALL_DOCDIR})

# The manual page and the package's change log go in compressed, as Debian
# keeps them; gzip -n leaves out the name and time, so the package's files
# are the same on every build.
find_program(WORDLOFT_GZIP gzip REQUIRED)
set(_wordloft_gz_dir ${CMAKE_BINARY_DIR}/install-gz)
file(MAKE_DIRECTORY ${_wordloft_gz_dir})
foreach(_doc wordloft.1 changelog)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/packaging/${_doc})
  execute_process(COMMAND ${WORDLOFT_GZIP} -n -9 -c ${PROJECT_SOURCE_DIR}/packaging/${_doc}
                  OUTPUT_FILE ${_wordloft_gz_dir}/${_doc}.gz
                  RESULT_VARIABLE _rc)
  if(NOT _rc EQUAL 0)
    message(FATAL_ERROR "gzip of packaging/${_doc} failed")
  endif()
endforeach()
install(FILES ${_wordloft_gz_dir}/wordloft.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${_wordloft_gz_dir}/changelog.gz DESTINATION ${WORDLOFT_INSTALL_DOCDIR})

# --- Debian package -----------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${WORDLOFT_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tarnwick Wordloft")
set(CPACK_PACKAGE_CONTACT "Tarnwick Wordloft <wordloft@tarnwick.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "vocabulary trainer that shows and speaks English words")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary above is the synopsis line; this is the extended description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Tarnwick Wordloft shows one word at a time with its meaning and an example
sentence, and speaks the word and its meaning aloud. Its dictionary of 2854
words, cut into 71 word lists, is built from WordNet 3.0.
.
The learner steps through a list by hand or automatically at a chosen pace,
chooses the difficulty level, and looks up any word of the dictionary.")
# The shared libraries are found by dpkg-shlibdeps (package dpkg-dev),
# among them the speech helper's flite engine and voice (libflite1). What it
# cannot see is loaded at run time: the Qt SQLite driver (a plugin) and the
# faces that stand in for the designed fonts.
# The xcb and offscreen platform plugins and the JPEG and ICO image plugins
# come with libqt6gui6, which shlibdeps does find.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libflite1, fonts-liberation2, fonts-dejavu-core")
# The ALSA plugins route the "default" device to PulseAudio or PipeWire;
# without them speech still works on plain ALSA.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libasound2-plugins")

include(CPack)

# --- check of the installed tree ----------------------------------------------
if(BUILD_TESTING)
  add_test(NAME install_tree
           COMMAND ${CMAKE_COMMAND}
                   -DBUILD_DIR=${CMAKE_BINARY_DIR}
                   -DSTAGE=${CMAKE_BINARY_DIR}/install-check
                   -DPROGRAMDIR=${WORDLOFT_INSTALL_PROGRAMDIR}
                   -DBINDIR=${CMAKE_INSTALL_BINDIR}
                   -DDATADIR=${CMAKE_INSTALL_DATAROOTDIR}
                   -DDOCDIR=${WORDLOFT_INSTALL_DOCDIR}
                   -DMANDIR=${CMAKE_INSTALL_MANDIR}
                   -P ${PROJECT_SOURCE_DIR}/packaging/check_install.cmake)
  # The smoke test's guard for a package installed before it ran, against a
  # stand-in dpkg-query: nothing is installed or removed.
  add_test(NAME smoke_prior_install
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/packaging/smoke_prior_test.sh
                   ${PROJECT_SOURCE_DIR}/packaging)
endif()
