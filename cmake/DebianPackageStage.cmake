# Run by CPack on the staged files, before it makes the Debian package.

# Without dpkg-shlibdeps CPack would make a package that names fonts-pc alone
# and none of the libraries the programs need.
find_program(SCREENSHOW_SHLIBDEPS dpkg-shlibdeps)
if(NOT SCREENSHOW_SHLIBDEPS)
  message(FATAL_ERROR "the Debian package needs dpkg-shlibdeps to name its dependencies: apt-get install dpkg-dev file")
endif()

# Manual pages in a Debian package are compressed with gzip -9n (no name or
# time stamp, so the package is the same from one build to the next).
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man1/*.1"
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/man5/*.5")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip of ${page} failed")
  endif()
endforeach()
