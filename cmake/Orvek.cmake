# Libraries are made per subsystem folder from the sources that folder holds, so a
# folder gets its library when its first source lands and no list needs editing.

set(ORVEK_FOLDERS "")
set(ORVEK_LOGIC_TARGETS "")

function(orvek_sources out dir)
  file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# The libraries are static, and a static library is only linked into a program, which
# links every library: there a call from a lower library into a higher one would link
# too. So each library is also linked on its own, whole, into a shared object that may
# leave no symbol undefined, against only what the library itself links (its link
# check, built with the library). A call upward, or into a window library from logic,
# then fails the build.
set(_orvek_link_check_source ${CMAKE_BINARY_DIR}/orvek_link_check.cpp)
file(CONFIGURE OUTPUT ${_orvek_link_check_source}
  CONTENT "// The link checks of cmake/Orvek.cmake hold only the objects of the library they check.\n")
function(orvek_link_check target)
  if(ORVEK_SANITIZE OR ORVEK_FUZZ)
    return()
  endif()
  add_library(${target}_link_check SHARED ${_orvek_link_check_source})
  target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
  target_link_options(${target}_link_check PRIVATE LINKER:--no-undefined LINKER:--strip-debug)
  set_target_properties(${target}_link_check PROPERTIES UNITY_BUILD OFF AUTOMOC OFF
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
endfunction()

# orvek_logic(folder [extra link libraries]): orvek_<folder> from <folder>/*.cpp,
# linking every logic library below it.
macro(orvek_logic folder)
  list(APPEND ORVEK_FOLDERS ${folder})
  orvek_sources(_srcs ${folder})
  if(_srcs)
    add_library(orvek_${folder} STATIC ${_srcs})
    target_include_directories(orvek_${folder} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(orvek_${folder} PUBLIC ${ORVEK_LOGIC_TARGETS} Qt6::Core Qt6::Gui ${ARGN})
    list(APPEND ORVEK_LOGIC_TARGETS orvek_${folder})
    orvek_link_check(orvek_${folder})
  endif()
  # The logic libraries up to this folder's: what its window library may link.
  set(ORVEK_LOGIC_UP_TO_${folder} ${ORVEK_LOGIC_TARGETS})
endmacro()

# orvek_ui(folder): orvek_<folder>_ui from <folder>/ui/*.cpp, linking its own logic,
# the logic libraries below it and the window libraries below it.
set(ORVEK_UI_TARGETS "")
macro(orvek_ui folder)
  orvek_sources(_srcs ${folder}/ui)
  if(_srcs)
    add_library(orvek_${folder}_ui STATIC ${_srcs})
    target_include_directories(orvek_${folder}_ui PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(orvek_${folder}_ui PUBLIC ${ORVEK_UI_TARGETS} ${ORVEK_LOGIC_UP_TO_${folder}}
      Qt6::Widgets Qt6::PrintSupport Qt6::Charts)
    list(APPEND ORVEK_UI_TARGETS orvek_${folder}_ui)
    orvek_link_check(orvek_${folder}_ui)
  endif()
endmacro()

# What Qt generates for the targets of Dir and the folders below it (the meta-object
# code of each target, compiled apart from its sources, and the compiled-in resources)
# is not the project's own code: its warnings stay warnings where ORVEK_WERROR makes
# the project's own errors.
function(orvek_generated_code_warns_only dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
      get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
      if(NOT autogen_dir)
        get_target_property(binary_dir ${target} BINARY_DIR)
        set(autogen_dir ${binary_dir}/${target}_autogen)
      endif()
      set_source_files_properties(${autogen_dir}/mocs_compilation.cpp TARGET_DIRECTORY ${target}
        PROPERTIES COMPILE_OPTIONS -Wno-error)
    endif()
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      if(source MATCHES "/\\.rcc/qrc_[^/]*\\.cpp$")
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-error)
      endif()
    endforeach()
  endforeach()
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    orvek_generated_code_warns_only(${subdirectory})
  endforeach()
endfunction()
