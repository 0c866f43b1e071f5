# Build speed: mold as the linker where installed, and precompiled headers
# shared between the targets whose compile flags agree.
#
# A precompiled header is only valid for sources compiled with the flags it
# was made with. Our targets come in four kinds: plain C++ (the logic
# libraries, the simulator, the tools), the Qt screens (-fPIC and Qt's
# definitions), the tests of plain C++ (GoogleTest's definitions) and the
# tests of the screens (both). Each kind gets one small owner target that
# compiles its header once; every other target of that kind reuses it.

option(PELARIN_PCH "Precompiled headers shared between targets" ON)

find_program(PELARIN_MOLD ld.mold)
if(PELARIN_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# Every target below a source folder.
function(_pelarin_targets_below dir out)
  get_directory_property(targets DIRECTORY ${dir} BUILDSYSTEM_TARGETS)
  get_directory_property(subdirs DIRECTORY ${dir} SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _pelarin_targets_below(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The targets whose usage requirements reach `target`'s compilation: its own
# link libraries and, from there on, their interface link libraries
# (link-only entries bring no compile flags and are passed over).
function(_pelarin_compile_closure target out)
  set(seen "")
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  while(queue)
    list(POP_FRONT queue item)
    if(item MATCHES "^\\$<" OR NOT TARGET ${item} OR item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(iface ${item} INTERFACE_LINK_LIBRARIES)
    if(iface)
      list(APPEND queue ${iface})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

function(_pelarin_pch_owner name header)
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${header})
  target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# Called once, after every target is defined.
function(pelarin_apply_precompiled_headers)
  if(NOT PELARIN_PCH OR PELARIN_FUZZ)
    return()
  endif()
  _pelarin_targets_below(${PROJECT_SOURCE_DIR} targets)
  _pelarin_pch_owner(pelarin_pch_std std.h)
  set(have_gtest OFF)
  if(TARGET GTest::gtest)
    set(have_gtest ON)
    _pelarin_pch_owner(pelarin_pch_gtest gtest.h GTest::gtest)
  endif()
  set(have_qt OFF)
  if(TARGET Qt6::Widgets AND TARGET Qt6::Svg)
    set(have_qt ON)
    _pelarin_pch_owner(pelarin_pch_qt qt.h Qt6::Widgets Qt6::Svg)
    if(have_gtest)
      _pelarin_pch_owner(pelarin_pch_qt_gtest qt_gtest.h Qt6::Widgets Qt6::Svg GTest::gtest)
    endif()
  endif()

  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$" OR target MATCHES "^pelarin_pch_")
      continue()
    endif()
    _pelarin_compile_closure(${target} closure)
    set(gtest OFF)
    if(GTest::gtest IN_LIST closure OR GTest::gmock IN_LIST closure)
      set(gtest ON)
    endif()
    list(FILTER closure INCLUDE REGEX "^Qt6::")
    if(NOT closure)
      set(owner pelarin_pch_std)
    elseif("Qt6::Widgets" IN_LIST closure AND "Qt6::Svg" IN_LIST closure AND have_qt)
      set(owner pelarin_pch_qt)
    else()
      # Qt without the screens' modules: flags no owner shares.
      continue()
    endif()
    if(gtest)
      if(NOT have_gtest)
        continue()
      endif()
      set(owner ${owner}_gtest)
      if(owner STREQUAL "pelarin_pch_std_gtest")
        set(owner pelarin_pch_gtest)
      endif()
    endif()
    target_precompile_headers(${target} REUSE_FROM ${owner})
  endforeach()
endfunction()
