# Build speed: mold as the linker where installed, quick flags for the tests'
# own sources, and precompiled headers shared between the targets whose
# compile flags agree.
#
# A precompiled header is only valid for sources compiled with the flags it
# was made with. Our targets come in four kinds: plain C++ (the logic
# libraries, the simulator, the tools), the Qt screens (-fPIC and Qt's
# definitions), the tests of plain C++ (GoogleTest's definitions and the test
# flags below) and the tests of the screens (both). Each kind gets one small
# owner target that compiles its header once; every other target of that
# kind reuses it.

option(PELARIN_PCH "Precompiled headers shared between targets" ON)

find_program(PELARIN_MOLD ld.mold)
if(PELARIN_MOLD)
  add_link_options(-fuse-ld=mold)
endif()

# The tests' own sources (never the code they test) are compiled for a quick
# build: most of their cost is code generation and full debug information
# for many small test bodies. Line tables are kept, so failures and
# sanitizer reports still name the line.
set(PELARIN_TEST_COMPILE_OPTIONS -Og -g1)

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

# The kind of a target: std, qt, gtest or qt_gtest; empty for flags no
# owner shares (Qt without the screens' modules).
function(_pelarin_target_kind target out)
  _pelarin_compile_closure(${target} closure)
  set(test OFF)
  if((GTest::gtest IN_LIST closure OR GTest::gmock IN_LIST closure) AND NOT target MATCHES "^bench_")
    set(test ON)
  endif()
  list(FILTER closure INCLUDE REGEX "^Qt6::")
  if(NOT closure)
    set(kind std)
  elseif("Qt6::Widgets" IN_LIST closure AND "Qt6::Svg" IN_LIST closure)
    set(kind qt)
  else()
    set(kind "")
  endif()
  if(test AND kind STREQUAL "std")
    set(kind gtest)
  elseif(test AND kind STREQUAL "qt")
    set(kind qt_gtest)
  elseif(test)
    set(kind test_only)
  endif()
  set(${out} ${kind} PARENT_SCOPE)
endfunction()

function(_pelarin_pch_owner kind)
  set(name pelarin_pch_${kind})
  add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/pch/anchor.cpp)
  target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
  target_link_libraries(${name} PRIVATE ${ARGN})
  if(kind MATCHES "gtest")
    target_compile_options(${name} PRIVATE ${PELARIN_TEST_COMPILE_OPTIONS})
  endif()
endfunction()

# Called once, after every target is defined.
function(pelarin_apply_build_speed)
  if(PELARIN_FUZZ)
    return()
  endif()
  _pelarin_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(owners "")
  if(PELARIN_PCH)
    _pelarin_pch_owner(std)
    list(APPEND owners std)
    if(TARGET GTest::gtest)
      _pelarin_pch_owner(gtest GTest::gtest)
      list(APPEND owners gtest)
    endif()
    if(TARGET Qt6::Widgets AND TARGET Qt6::Svg)
      _pelarin_pch_owner(qt Qt6::Widgets Qt6::Svg)
      list(APPEND owners qt)
      if(TARGET GTest::gtest)
        _pelarin_pch_owner(qt_gtest Qt6::Widgets Qt6::Svg GTest::gtest)
        list(APPEND owners qt_gtest)
      endif()
    endif()
  endif()

  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    _pelarin_target_kind(${target} kind)
    if(kind MATCHES "gtest|test_only")
      target_compile_options(${target} PRIVATE ${PELARIN_TEST_COMPILE_OPTIONS})
    endif()
    if(kind IN_LIST owners)
      target_precompile_headers(${target} REUSE_FROM pelarin_pch_${kind})
    endif()
  endforeach()
endfunction()
