# The XML grammar for tree-sitter comes from its npm package, fetched once at configure
# time with `npm pack` (which runs no install script) and checked against a pinned
# digest before any of it is compiled. Only the generated C sources and the highlight
# query are used; the package's prebuilt binaries are deleted unread.
set(TREE_SITTER_XML_VERSION 0.7.0)
set(TREE_SITTER_XML_SHA256 ad50d410b9c05aa56a732984a0e2b376d47e9e4a34500331221d2161367eb148)
set(TREE_SITTER_XML_DIR ${PROJECT_BINARY_DIR}/_deps/tree-sitter-xml-${TREE_SITTER_XML_VERSION})
set(TREE_SITTER_XML_TARBALL ${TREE_SITTER_XML_DIR}/tree-sitter-grammars-tree-sitter-xml-${TREE_SITTER_XML_VERSION}.tgz)

if(NOT EXISTS ${TREE_SITTER_XML_DIR}/package/xml/src/parser.c)
  find_program(NPM_EXECUTABLE npm REQUIRED)
  file(MAKE_DIRECTORY ${TREE_SITTER_XML_DIR})
  if(NOT EXISTS ${TREE_SITTER_XML_TARBALL})
    execute_process(
      COMMAND ${NPM_EXECUTABLE} pack @tree-sitter-grammars/tree-sitter-xml@${TREE_SITTER_XML_VERSION}
              --ignore-scripts --silent --pack-destination ${TREE_SITTER_XML_DIR}
      WORKING_DIRECTORY ${TREE_SITTER_XML_DIR}
      RESULT_VARIABLE npm_result
      ERROR_VARIABLE npm_error)
    if(NOT npm_result EQUAL 0)
      message(FATAL_ERROR "npm pack of tree-sitter-xml ${TREE_SITTER_XML_VERSION} failed: ${npm_error}")
    endif()
  endif()
  file(SHA256 ${TREE_SITTER_XML_TARBALL} tarball_digest)
  if(NOT tarball_digest STREQUAL TREE_SITTER_XML_SHA256)
    file(REMOVE ${TREE_SITTER_XML_TARBALL})
    message(FATAL_ERROR "tree-sitter-xml ${TREE_SITTER_XML_VERSION}: unexpected package digest ${tarball_digest}")
  endif()
  file(ARCHIVE_EXTRACT INPUT ${TREE_SITTER_XML_TARBALL} DESTINATION ${TREE_SITTER_XML_DIR})
  file(REMOVE_RECURSE ${TREE_SITTER_XML_DIR}/package/prebuilds ${TREE_SITTER_XML_DIR}/package/bindings)
endif()

# The grammar is compiled as it comes, without our warning flags.
add_library(TreeSitterXML STATIC
  ${TREE_SITTER_XML_DIR}/package/xml/src/parser.c
  ${TREE_SITTER_XML_DIR}/package/xml/src/scanner.c)
target_include_directories(TreeSitterXML PRIVATE ${TREE_SITTER_XML_DIR}/package/xml/src)
set_target_properties(TreeSitterXML PROPERTIES C_STANDARD 11 POSITION_INDEPENDENT_CODE ON)
target_compile_options(TreeSitterXML PRIVATE -w)

# The highlight query is one of the application's resources.
configure_file(${TREE_SITTER_XML_DIR}/package/queries/xml/highlights.scm
               ${VIMBO_RESOURCE_FOLDER}/xml/highlights.scm COPYONLY)
