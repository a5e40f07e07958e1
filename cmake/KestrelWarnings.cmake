# Warnings for every target of the tree, set in this one place. With KESTREL_WERROR they are
# errors; that is for CI and development, not for packagers, whose compilers may warn anew.
# Included at the end of the top-level CMakeLists.txt, once every folder has added its targets.
option(KESTREL_WERROR "Treat compiler warnings as errors" OFF)

set(KESTREL_WARNING_OPTIONS -Wall -Wextra -Wpedantic)
if(KESTREL_WERROR)
    list(APPEND KESTREL_WARNING_OPTIONS -Werror)
endif()

# The targets defined in `directory` and in every folder below it.
function(kestrel_targets_below directory result)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        kestrel_targets_below("${subdirectory}" nested)
        list(APPEND targets ${nested})
    endforeach()
    set(${result} ${targets} PARENT_SCOPE)
endfunction()

kestrel_targets_below("${CMAKE_SOURCE_DIR}" kestrel_all_targets)
foreach(target IN LISTS kestrel_all_targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        target_compile_options(${target} PRIVATE ${KESTREL_WARNING_OPTIONS})
    endif()
endforeach()
