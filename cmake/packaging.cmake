# Included before the programs' folders, so that its build flags reach them.
# The Debian package of both programs, made by `cpack -G DEB` in the build
# folder: stripped binaries, dependencies computed from the shared libraries
# plus the window's translations and font, the licence as the copyright
# file, and the changelog.
set(tarnelo_deb_dir ${CMAKE_CURRENT_LIST_DIR}/deb)

# A read-only GOT, as Debian's hardened builds have, for the Release build
# that is packaged. _FORTIFY_SOURCE is left out for now: it would reach the
# tests too, where glibc's fortified headers make every ignored result of
# system() a warning.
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
include(CPack)
