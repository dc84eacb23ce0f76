# Removes every file an install listed in MANIFEST (install_manifest.txt),
# then the folders of the game's own that are left empty. Files the player
# made are not in the manifest and so are never touched.
if(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: no ${MANIFEST} (cmake --install writes it)")
endif()
file(STRINGS "${MANIFEST}" files)
set(folders)
foreach(f IN LISTS files)
  if(EXISTS "${f}" OR IS_SYMLINK "${f}")
    message(STATUS "Removing ${f}")
    file(REMOVE "${f}")
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  list(APPEND folders "${dir}")
endforeach()
# Deepest first; only folders now empty, and only the game's own (the data
# folder DATADIR/velmora, the doc folder); shared ones such as
# share/applications stay.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(dir IN LISTS folders)
  if(dir MATCHES "/(velmora|Velmora)(/|$)")
    file(GLOB left "${dir}/*")
    if(NOT left AND IS_DIRECTORY "${dir}")
      file(REMOVE_RECURSE "${dir}")
    endif()
  endif()
endforeach()
message(STATUS "Uninstalled ${MANIFEST}")
