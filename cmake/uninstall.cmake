# Removes what the last `cmake --install` of a build directory installed: the
# files named in its install_manifest.txt, below the DESTDIR of that install,
# and the documentation directory once it is empty. The target `uninstall`
# runs it:
#   cmake -DMANIFEST=<build>/install_manifest.txt -DDESTDIR_RECORD=<build>/install_destdir.txt -P uninstall.cmake
#
# The manifest names the files without DESTDIR, so a staged install's
# manifest names the system's own paths: an uninstall under another DESTDIR
# than the install's is refused rather than removing files elsewhere.
cmake_minimum_required(VERSION 3.25)

if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is missing (no cmake --install has run in this build directory)")
endif()
set(destdir "$ENV{DESTDIR}")
if(EXISTS "${DESTDIR_RECORD}")
  file(READ "${DESTDIR_RECORD}" installed_destdir)
  if(NOT installed_destdir STREQUAL destdir)
    message(FATAL_ERROR "The last install went to DESTDIR=\"${installed_destdir}\", this uninstall to DESTDIR=\"${destdir}\": "
                        "give the same DESTDIR (nothing was removed)")
  endif()
endif()

file(STRINGS "${MANIFEST}" files)
set(directories "")
foreach(file IN LISTS files)
  set(path "${destdir}${file}")
  if(IS_SYMLINK "${path}" OR EXISTS "${path}")
    message(STATUS "Removing ${path}")
    file(REMOVE "${path}")
    if(IS_SYMLINK "${path}" OR EXISTS "${path}")
      message(FATAL_ERROR "Could not remove ${path}")
    endif()
    get_filename_component(directory "${path}" DIRECTORY)
    list(APPEND directories "${directory}")
  else()
    message(STATUS "Not installed: ${path}")
  endif()
endforeach()

# Only the directory of our own: bin and share/man are shared with others.
list(REMOVE_DUPLICATES directories)
foreach(directory IN LISTS directories)
  if(directory MATCHES "/doc/scalelist$")
    file(GLOB left "${directory}/*" "${directory}/.*")
    if(NOT left)
      message(STATUS "Removing ${directory}")
      file(REMOVE_RECURSE "${directory}")
    endif()
  endif()
endforeach()
