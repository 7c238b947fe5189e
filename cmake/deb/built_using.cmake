# Run by CPack after it made the packages: adds the Built-Using field, which
# names the source package of the C++ library linked into tarnelo-cli (its
# licence and its security fixes follow that package), to each one.
if(NOT CPACK_TARNELO_BUILT_USING)
  return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
  set(root ${deb}.root)
  file(REMOVE_RECURSE ${root})
  execute_process(COMMAND dpkg-deb -R ${deb} ${root} COMMAND_ERROR_IS_FATAL ANY)
  file(READ ${root}/DEBIAN/control control)
  string(REGEX REPLACE "\nDescription:" "\nBuilt-Using: ${CPACK_TARNELO_BUILT_USING}\nDescription:" control "${control}")
  file(WRITE ${root}/DEBIAN/control "${control}")
  execute_process(COMMAND dpkg-deb --root-owner-group -Zxz -b ${root} ${deb} OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${root})
endforeach()
