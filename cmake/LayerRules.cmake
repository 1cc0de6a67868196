# How the layer table in Layers.cmake is read.

set(qt_builds_on_QtGui QtCore)
set(qt_builds_on_QtDBus QtCore)
set(qt_builds_on_QtWidgets QtGui QtCore)
set(qt_builds_on_QtPrintSupport QtWidgets QtGui QtCore)

# dovrel_layer(<folder> <target> [REACHES <folder>...] [USES <outside>...]): one line of the
# table. Sets DOVREL_LAYERS (the folders, lowest first) and, per folder, DOVREL_LAYER_<folder>_
# TARGET, _REACH (itself and every folder below that it may reach) and _USES (with the Qt
# modules those named build on).
function(dovrel_layer folder target)
  cmake_parse_arguments(ARG "" "" "REACHES;USES" ${ARGN})
  set(reach ${folder})
  foreach(below IN LISTS ARG_REACHES)
    if(NOT below IN_LIST DOVREL_LAYERS)
      message(FATAL_ERROR "Layers.cmake: ${folder} reaches ${below}, which is not listed before it")
    endif()
    list(APPEND reach ${DOVREL_LAYER_${below}_REACH})
  endforeach()
  set(uses ${ARG_USES})
  foreach(outside IN LISTS ARG_USES)
    list(APPEND uses ${qt_builds_on_${outside}})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  list(REMOVE_DUPLICATES uses)
  set(DOVREL_LAYERS ${DOVREL_LAYERS} ${folder} PARENT_SCOPE)
  set(DOVREL_LAYER_${folder}_TARGET ${target} PARENT_SCOPE)
  set(DOVREL_LAYER_${folder}_REACH ${reach} PARENT_SCOPE)
  set(DOVREL_LAYER_${folder}_USES ${uses} PARENT_SCOPE)
endfunction()

# dovrel_layer_include_paths(): gives each library of the table that this build has an include
# path of its own, a folder holding only a link to its sources (include/dovrel_pix/pix -> pix/),
# so that "pix/Amount.h" resolves there and nowhere else. Linking a library brings its folder
# along, so a library may link only what the table lets it reach.
function(dovrel_layer_include_paths)
  foreach(folder IN LISTS DOVREL_LAYERS)
    set(layer_of_${DOVREL_LAYER_${folder}_TARGET} ${folder})
  endforeach()
  foreach(folder IN LISTS DOVREL_LAYERS)
    set(target ${DOVREL_LAYER_${folder}_TARGET})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(own_path ${target} INCLUDE_DIRECTORIES)
    if(PROJECT_SOURCE_DIR IN_LIST own_path)
      message(FATAL_ERROR "${target} has the source root on its include path: it would reach every library")
    endif()
    get_target_property(links ${target} LINK_LIBRARIES)
    foreach(link IN LISTS links)
      set(linked ${layer_of_${link}})
      if(linked AND NOT linked IN_LIST DOVREL_LAYER_${folder}_REACH)
        message(FATAL_ERROR "${target} links ${link}, but ${folder} may not reach ${linked} (cmake/Layers.cmake)")
      endif()
    endforeach()
    set(root ${PROJECT_BINARY_DIR}/include/${target})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    target_include_directories(${target} PUBLIC ${root})
  endforeach()
endfunction()
