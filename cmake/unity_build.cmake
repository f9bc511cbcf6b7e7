# Batches of a target's C++ files compiled as one file each (KVQ_UNITY_BUILD,
# which scripts/test turns on): a third of the compile time of one file at a
# time. Names in a file's unnamed namespace must therefore differ from those of
# the files around it. A batch holds files of one folder only, so that a file
# added to one folder changes no batch of another. A file marked
# SKIP_UNITY_BUILD_INCLUSION is compiled alone.
#
# Unlike CMake's own unity build, a batch names its files relative to the
# source tree, so that batches of two clones of the project are the same text
# and the compiler cache serves both.
option(KVQ_UNITY_BUILD "Compile each large target in batches of files" OFF)
set(KVQ_UNITY_BATCH_SIZE 8)

# Writes the batch gathered so far (if any) and starts the next; a macro, so
# that it works on the variables of kvq_unity_build.
macro(kvq_flush_unity_batch target)
  if(count GREATER 0)
    set(batch "${CMAKE_BINARY_DIR}/unity/${target}_${index}.cpp")
    file(CONFIGURE OUTPUT "${batch}" CONTENT "${includes}" @ONLY)
    list(APPEND kept "${batch}")
    math(EXPR index "${index} + 1")
    set(includes "")
    set(count 0)
  endif()
endmacro()

function(kvq_unity_build target)
  if(NOT KVQ_UNITY_BUILD)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(kept)
  set(includes "")
  set(count 0)
  set(index 0)
  set(folder "")
  foreach(source IN LISTS sources)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${target_dir}" OUTPUT_VARIABLE full)
    get_property(alone SOURCE "${full}" DIRECTORY "${target_dir}" PROPERTY SKIP_UNITY_BUILD_INCLUSION)
    if(alone OR NOT full MATCHES "\\.cpp$")
      list(APPEND kept "${source}")
      continue()
    endif()
    cmake_path(RELATIVE_PATH full BASE_DIRECTORY "${CMAKE_SOURCE_DIR}" OUTPUT_VARIABLE relative)
    cmake_path(GET relative PARENT_PATH file_folder)
    if(NOT file_folder STREQUAL folder)
      kvq_flush_unity_batch(${target})
      set(folder "${file_folder}")
    endif()
    string(APPEND includes "#include \"${relative}\"\n")
    math(EXPR count "${count} + 1")
    if(count EQUAL KVQ_UNITY_BATCH_SIZE)
      kvq_flush_unity_batch(${target})
    endif()
  endforeach()
  kvq_flush_unity_batch(${target})
  set_property(TARGET ${target} PROPERTY SOURCES ${kept})
endfunction()
