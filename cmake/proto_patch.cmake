# Adjusts the generated protocol code to the schema's rules where the generator's own behaviour differs.
# Runs on every generated source; fails when the code no longer has the expected shape.
#
# 1. A singular float counts as default when it compares equal to 0: -0.0 is not written, does not count in
#    the size and is not copied by a merge. The generator tests the bit pattern instead.
# 2. A string that is not valid UTF-8 does not fail the parse: invalid sequences become U+FFFD, so a string
#    field always holds text.
# 3. The top-level enums header is included with angle brackets: a quoted include from a subfolder would find
#    that subfolder's own enums header first.
foreach(file ${FILES})
  file(READ ${file} code)
  string(REPLACE "#include \"enums.pb.h\"" "#include <enums.pb.h>" code "${code}")
  string(REGEX MATCHALL "memcpy\\(&raw_" raw_copies "${code}")
  string(REGEX REPLACE "if \\(raw_([A-Za-z0-9_]+) != 0\\) {" "if (tmp_\\1 != 0) {" code "${code}")
  string(REGEX MATCHALL "if \\(tmp_[A-Za-z0-9_]+ != 0\\) {" float_tests "${code}")
  list(LENGTH raw_copies copies)
  list(LENGTH float_tests tests)
  if(NOT copies EQUAL tests)
    message(FATAL_ERROR "${file}: ${copies} float bit copies but ${tests} float default tests")
  endif()

  string(REGEX REPLACE "CHK_\\(::_pbi::VerifyUTF8\\(str, \"[A-Za-z0-9_.]+\"\\)\\);" "::tolva::proto::RepairUtf8(str);"
                       code "${code}")
  if(code MATCHES "VerifyUTF8")
    message(FATAL_ERROR "${file}: a UTF-8 check of an unexpected shape is left")
  endif()
  if(code MATCHES "RepairUtf8\\(str\\)")
    string(REPLACE "// @@protoc_insertion_point(includes)"
                   "// @@protoc_insertion_point(includes)\nnamespace tolva::proto { void RepairUtf8(std::string* text); }"
                   code "${code}")
  endif()
  file(WRITE ${file} "${code}")
endforeach()
