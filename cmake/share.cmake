# The share folder of the build (ZV_SHARE_DIR): every file of share/ copied as it is, and the
# translator template generated from the project schema, so that it is never made by hand.
file(GLOB_RECURSE zv_share_files CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/share ${PROJECT_SOURCE_DIR}/share/*)
set(zv_share_outputs)
foreach(f IN LISTS zv_share_files)
  add_custom_command(OUTPUT ${ZV_SHARE_DIR}/${f}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/share/${f} ${ZV_SHARE_DIR}/${f}
    DEPENDS ${PROJECT_SOURCE_DIR}/share/${f}
    VERBATIM)
  list(APPEND zv_share_outputs ${ZV_SHARE_DIR}/${f})
endforeach()

add_executable(zv_make_translator_template tools/make_translator_template.cpp)
target_link_libraries(zv_make_translator_template PRIVATE zv_system)
set(zv_translator_template ${ZV_SHARE_DIR}/Templates/Translator/TranslatorTemplate.zvs)
add_custom_command(OUTPUT ${zv_translator_template}
  COMMAND zv_make_translator_template ${zv_translator_template}
  DEPENDS zv_make_translator_template
  COMMENT "Generating the translator template from the project schema"
  VERBATIM)

add_custom_target(zv_share ALL DEPENDS ${zv_share_outputs} ${zv_translator_template})

# An installed copy keeps the build's layout: lib/ for the libraries, share/zvindextexteditor for the
# data, bin/ for the studio host.
set_target_properties(zvstudio zvindextexteditor PROPERTIES INSTALL_RPATH "$ORIGIN/../lib")
install(TARGETS zvindextexteditor zvplatform zvstudio
  LIBRARY DESTINATION lib
  RUNTIME DESTINATION bin)
install(DIRECTORY ${ZV_SHARE_DIR}/ DESTINATION ${ZV_SHARE_SUBDIR})
