# Included before the programs' folders, so that its build flags reach them.
# The Debian package of both programs, made by `cpack -G DEB` in the build
# folder: stripped binaries, dependencies computed from the shared libraries
# plus the window's translations and font, the licence as the copyright
# file, and the changelog.
set(tarnelo_deb_dir ${CMAKE_CURRENT_LIST_DIR}/deb)

# The hardening of Debian's own builds (what dpkg-buildflags gives) for the
# Release build that is packaged: a stack protector, fortified C library
# calls, format strings checked, and a read-only GOT. PIE and NX are the
# compiler's defaults.
add_compile_options($<$<CONFIG:Release>:-fstack-protector-strong> $<$<CONFIG:Release>:-Wformat>
                    $<$<CONFIG:Release>:-Werror=format-security>)
add_compile_definitions($<$<CONFIG:Release>:_FORTIFY_SOURCE=2>)
add_link_options($<$<CONFIG:Release>:LINKER:-z,relro,-z,now>)

# Debian wants both documents in the package's doc folder, the changelog
# compressed without a time stamp.
set(tarnelo_changelog_gz ${PROJECT_BINARY_DIR}/deb/changelog.gz)
add_custom_command(
  OUTPUT ${tarnelo_changelog_gz}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/deb
  COMMAND gzip -9n -c ${tarnelo_deb_dir}/changelog > ${tarnelo_changelog_gz}
  DEPENDS ${tarnelo_deb_dir}/changelog
  COMMENT "Compressing the package's changelog")
add_custom_target(tarnelo_changelog ALL DEPENDS ${tarnelo_changelog_gz})
install(FILES ${tarnelo_deb_dir}/copyright ${tarnelo_changelog_gz} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tarnelo)
set(CPACK_PACKAGE_VENDOR "Los autores de tarnelo")
set(CPACK_PACKAGE_CONTACT "Los autores de tarnelo <autores@tarnelo.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "códigos de Huffman óptimos de orden 2 a 10 para un texto")
# CPack puts the summary first and indents these lines; an empty line
# becomes the " ." that separates paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"tarnelo cuenta los caracteres distintos de un texto y construye para ellos
un código prefijo óptimo por el método de reducción de Huffman, en un
alfabeto de 2 a 10 dígitos. Muestra la tabla del código, el texto
codificado, la entropía y la longitud media de las palabras de código.

El paquete trae la ventana (tarnelo), para trabajar a mano, y la orden
tarnelo-cli, para guiones y textos grandes, con salida en texto o JSON.")
# Stripped as dh_strip does, without the compilers' .comment notes.
set(CPACK_STRIP_FILES ON)
set(CMAKE_STRIP ${tarnelo_deb_dir}/strip.sh)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "wx3.2-i18n, fonts-liberation2")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Folders as Debian wants them whatever the umask of the user who packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# The static C++ library's source package, for the Built-Using field that
# cmake/deb/built_using.cmake adds: the source of the package that holds the
# compiler's libstdc++.a (and libgcc_eh.a, from the same source).
if(NOT TARNELO_SANITIZE)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a OUTPUT_VARIABLE tarnelo_libstdcxx
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  file(REAL_PATH "${tarnelo_libstdcxx}" tarnelo_libstdcxx)
  execute_process(COMMAND dpkg -S ${tarnelo_libstdcxx} OUTPUT_VARIABLE tarnelo_owner ERROR_QUIET
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  string(REGEX REPLACE ":.*" "" tarnelo_owner "${tarnelo_owner}")
  if(tarnelo_owner)
    execute_process(COMMAND dpkg-query -W "-f=\${source:Package} (= \${source:Version})" ${tarnelo_owner}
                    OUTPUT_VARIABLE CPACK_TARNELO_BUILT_USING ERROR_QUIET)
  endif()
  set(CPACK_POST_BUILD_SCRIPTS ${tarnelo_deb_dir}/built_using.cmake)
endif()
include(CPack)
