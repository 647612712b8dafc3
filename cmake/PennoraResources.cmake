# pennora_add_resources(<target> <rc-file>)
#
# Compiles a resource script into the standard binary resource format and embeds
# the result in <target> (an executable), whose start-up attaches it to the
# executable's own module (PnRegisterModuleResources with a null module).
#
# The script is preprocessed by the project's own C compiler and then compiled
# with llvm-rc /no-preprocess: left to itself, llvm-rc 14 looks for a program
# called clang beside itself or on the PATH and runs it as its preprocessor, so
# the result would depend on which compilers a machine happens to have. Files that
# the script names (icons, bitmaps) are found relative to the script's folder.
#
# llvm-rc reads any argument that starts with a slash as an option, so an input
# path such as /check/... would be taken for its /C (code page) option; "--" ends
# the options before the one path that is not preceded by an option name.

find_program(PENNORA_LLVM_RC NAMES llvm-rc llvm-rc-14 llvm-rc-15 llvm-rc-16 REQUIRED
  DOC "The resource compiler (Debian package llvm)")

set(PENNORA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/PennoraEmbedResources.cmake)

function(pennora_add_resources target rc_file)
  get_filename_component(script ${rc_file} ABSOLUTE)
  get_filename_component(script_dir ${script} DIRECTORY)
  get_filename_component(script_name ${script} NAME_WE)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${target}.resources)
  set(preprocessed ${work}/${script_name}.i.rc)
  set(compiled ${work}/${script_name}.res)
  set(embedded ${work}/${script_name}_resources.cpp)
  file(MAKE_DIRECTORY ${work})

  # What the preprocessor does not see: the binary files that the script names.
  file(GLOB_RECURSE artwork CONFIGURE_DEPENDS ${script_dir}/*.ico ${script_dir}/*.cur ${script_dir}/*.bmp)

  add_custom_command(OUTPUT ${compiled}
    COMMAND ${CMAKE_C_COMPILER} -E -P -xc -DRC_INVOKED -MD -MF ${compiled}.d -MT ${compiled}
            -I${script_dir} -I${PROJECT_SOURCE_DIR}/platform/include -I${PENNORA_GENERATED_INCLUDE}
            ${script} -o ${preprocessed}
    COMMAND ${PENNORA_LLVM_RC} /no-preprocess /I ${script_dir} /FO ${compiled} -- ${preprocessed}
    DEPENDS ${script} ${artwork}
    DEPFILE ${compiled}.d
    COMMENT "Compiling resources ${script_name}.rc for ${target}"
    VERBATIM)
  add_custom_command(OUTPUT ${embedded}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${compiled} -DOUTPUT=${embedded} -P ${PENNORA_EMBED_SCRIPT}
    DEPENDS ${compiled} ${PENNORA_EMBED_SCRIPT}
    COMMENT "Embedding ${script_name}.res in ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${embedded})
endfunction()
