# The built LV2 bundle's descriptions, checked against the LV2 vocabularies.
add_test(NAME lv2_validate
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/lv2/validate_lv2_bundle.sh "${ORVANE_LV2_BUNDLE}")
