lentix_add_fuzzer(xml_parse_fuzzer ${PROJECT_SOURCE_DIR}/fuzz/xml/ParseXmlFuzzer.cpp
  SECONDS 45 DICT xml.dict LIBS lentix_core_xml)
