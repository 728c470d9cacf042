# The match protocol: C++ generated at build time from the schema under src/proto/ into the build folder, and
# compiled into the proto layer together with the hand-written code next to the schema.
find_package(Protobuf 3.21 REQUIRED)

add_library(tolva_protobuf INTERFACE)
add_library(tolva::protobuf ALIAS tolva_protobuf)
target_link_libraries(tolva_protobuf INTERFACE protobuf::libprotobuf)

set(TOLVA_PROTO_ROOT ${PROJECT_SOURCE_DIR}/src/proto)
set(TOLVA_PROTO_GEN ${CMAKE_BINARY_DIR}/proto_gen)
file(GLOB_RECURSE tolva_protos CONFIGURE_DEPENDS RELATIVE ${TOLVA_PROTO_ROOT} ${TOLVA_PROTO_ROOT}/*.proto)

set(tolva_proto_sources "")
set(tolva_proto_headers "")
foreach(proto ${tolva_protos})
  string(REGEX REPLACE "\\.proto$" "" stem ${proto})
  list(APPEND tolva_proto_sources ${TOLVA_PROTO_GEN}/${stem}.pb.cc)
  list(APPEND tolva_proto_headers ${TOLVA_PROTO_GEN}/${stem}.pb.h)
endforeach()
list(TRANSFORM tolva_protos PREPEND ${TOLVA_PROTO_ROOT}/ OUTPUT_VARIABLE tolva_proto_paths)

add_custom_command(
  OUTPUT ${tolva_proto_sources} ${tolva_proto_headers}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVA_PROTO_GEN}
  COMMAND protobuf::protoc -I ${TOLVA_PROTO_ROOT} --cpp_out=${TOLVA_PROTO_GEN} ${tolva_protos}
  COMMAND ${CMAKE_COMMAND} "-DFILES=${tolva_proto_sources};${tolva_proto_headers}" -P ${PROJECT_SOURCE_DIR}/cmake/proto_patch.cmake
  DEPENDS ${tolva_proto_paths} ${PROJECT_SOURCE_DIR}/cmake/proto_patch.cmake
  WORKING_DIRECTORY ${TOLVA_PROTO_ROOT}
  COMMENT "Generating the match protocol code"
  VERBATIM)

target_sources(proto PRIVATE ${tolva_proto_sources})
target_include_directories(proto SYSTEM PUBLIC ${TOLVA_PROTO_GEN})
