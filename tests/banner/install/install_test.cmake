# Installs the build into a private prefix, builds the example host against it and
# runs the host three times: with the gradient module, without it, and with a
# module that lacks the entry (LACKING_MODULE) in its place.
# It also builds the example of the host programmer's reference (REFERENCE).
#   cmake -DBUILD_DIR=... -DLIBDIR=lib -DWORK_DIR=... -DLACKING_MODULE=... -DHOST_SOURCE=... -DREFERENCE=...
#         -DCXX=... -DFLAGS=... -P install_test.cmake
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
  endif()
  set(output "${out}" PARENT_SCOPE)
endfunction()

function(run_host label)
  run(${host})
  message(STATUS "${label}:\n${output}")
  set(output "${output}" PARENT_SCOPE)
endfunction()

function(expect output name value)
  if(NOT output MATCHES "(^|\n)${name}=${value}\n")
    message(FATAL_ERROR "expected ${name}=${value} in:\n${output}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
foreach(path include/pennora/PennoraWnd.h include/pennora/platform/framework.h ${LIBDIR}/cmake/Pennora/PennoraConfig.cmake
    ${LIBDIR}/pkgconfig/pennora.pc)
  if(NOT EXISTS ${prefix}/${path})
    message(FATAL_ERROR "the installation lacks ${path}")
  endif()
endforeach()
file(GLOB modules ${prefix}/${LIBDIR}/pennora-modules/*)
list(FILTER modules INCLUDE REGEX "/[Mm][Ss][Ii][Mm][Gg]32\\.[A-Za-z]+$")
list(LENGTH modules count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "expected one gradient module in the module folder, found: ${modules}")
endif()

function(build_host source build)
  run(${CMAKE_COMMAND} -S ${source} -B ${build} -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
      -DCMAKE_CXX_COMPILER=${CXX} "-DCMAKE_CXX_FLAGS=${FLAGS}" "-DCMAKE_EXE_LINKER_FLAGS=${FLAGS}"
      "-DCMAKE_SHARED_LINKER_FLAGS=${FLAGS}" "-DCMAKE_MODULE_LINKER_FLAGS=${FLAGS}"
      -DCMAKE_PREFIX_PATH=${prefix})
  run(${CMAKE_COMMAND} --build ${build})
endfunction()
build_host(${HOST_SOURCE} ${WORK_DIR}/host)

# The host programmer's reference carries a complete example of its own: it must
# build against the installation as it stands on the page.
file(READ ${REFERENCE} reference)
string(FIND "${reference}" "## A complete small example" section)
string(SUBSTRING "${reference}" ${section} -1 reference)
string(FIND "${reference}" "```cpp\n" start)
string(SUBSTRING "${reference}" ${start} -1 reference)
string(FIND "${reference}" "\n```\n" end)
if(section EQUAL -1 OR start EQUAL -1 OR end EQUAL -1)
  message(FATAL_ERROR "no example found in ${REFERENCE}")
endif()
math(EXPR length "${end} - 7")
string(SUBSTRING "${reference}" 7 ${length} example)
file(WRITE ${WORK_DIR}/reference/host.cpp "${example}\n")
file(COPY_FILE ${HOST_SOURCE}/CMakeLists.txt ${WORK_DIR}/reference/CMakeLists.txt)
build_host(${WORK_DIR}/reference ${WORK_DIR}/reference/build)

set(host ${WORK_DIR}/host/banner_host)
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
set(ENV{BANNER_HOST_CHECK} 1)
run_host("with the gradient module")
expect("${output}" module 1)
expect("${output}" entry 1)
expect("${output}" references 1)
expect("${output}" docked 1)
expect("${output}" width 50)
expect("${output}" released 1)
expect("${output}" leaked 0)

# Without the module the banner binds nothing and still docks and paints.
list(GET modules 0 module)
get_filename_component(module_name ${module} NAME)
file(RENAME ${module} ${WORK_DIR}/${module_name})
run_host("without it")
expect("${output}" module 0)
expect("${output}" entry 0)
expect("${output}" references 0)
expect("${output}" width 50)
expect("${output}" released 1)
expect("${output}" leaked 0)

# A module without the entry: the reference is taken and released all the same.
file(COPY_FILE ${LACKING_MODULE} ${prefix}/${LIBDIR}/pennora-modules/${module_name})
run_host("with a module that lacks the entry")
expect("${output}" module 1)
expect("${output}" entry 0)
expect("${output}" references 1)
expect("${output}" width 50)
expect("${output}" released 1)
expect("${output}" leaked 0)

file(REMOVE_RECURSE ${WORK_DIR})
