# The standard schemas the application ships in its "Schemas" resource folder, so
# that documents naming them are completed and validated without the network: the
# W3C's schemas as Debian packages them (python3-xmlschema, fop), and our own schemas
# for the vocabularies no package carries (XSLT 2.0, CML core).
#
# Imports of the XML namespace schema are pointed at the copy beside them, so that
# reading any of these never needs the network, also where no catalog is asked.

set(VIMBO_SCHEMAS_FOLDER ${VIMBO_RESOURCE_FOLDER}/Schemas)
file(MAKE_DIRECTORY ${VIMBO_SCHEMAS_FOLDER})
set(xmlschemaPackage /usr/lib/python3/dist-packages/xmlschema/schemas)

# name in the folder -> file it comes from
set(standardSchemas
  "XMLSchema.xsd=${xmlschemaPackage}/XSD_1.0/XMLSchema.xsd"
  "xml.xsd=${xmlschemaPackage}/XML/xml_minimal.xsd"
  "XMLSchema-instance.xsd=${xmlschemaPackage}/XSI/XMLSchema-instance_minimal.xsd"
  "xhtml1-strict.xsd=${xmlschemaPackage}/XHTML/xhtml1-strict.xsd"
  "fop.xsd=/usr/share/fop/fop.xsd"
  "schema-for-xslt20.xsd=${PROJECT_SOURCE_DIR}/resources/Schemas/schema-for-xslt20.xsd"
  "cmlCore.xsd=${PROJECT_SOURCE_DIR}/resources/Schemas/cmlCore.xsd")

set(remoteXMLNamespaceImport "schemaLocation=\"http://www.w3.org/2001/xml.xsd\"")
set(schemasImportingXMLNamespace XMLSchema.xsd xhtml1-strict.xsd)

foreach(entry IN LISTS standardSchemas)
  string(FIND "${entry}" "=" split)
  string(SUBSTRING "${entry}" 0 ${split} name)
  math(EXPR split "${split} + 1")
  string(SUBSTRING "${entry}" ${split} -1 source)
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: the standard schemas come from Debian's python3-xmlschema and fop packages (scripts/install-deps.sh).")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)
  if(name IN_LIST schemasImportingXMLNamespace)
    string(FIND "${text}" "${remoteXMLNamespaceImport}" importAt)
    if(importAt EQUAL -1)
      message(FATAL_ERROR "${source} no longer imports ${remoteXMLNamespaceImport}.")
    endif()
    string(REPLACE "${remoteXMLNamespaceImport}" "schemaLocation=\"xml.xsd\"" text "${text}")
  endif()
  # Staged, then copied only when it changed, so that nothing is rebuilt for nothing.
  set(staged ${PROJECT_BINARY_DIR}/StandardSchemas/${name})
  file(WRITE ${staged} "${text}")
  file(COPY_FILE ${staged} ${VIMBO_SCHEMAS_FOLDER}/${name} ONLY_IF_DIFFERENT)
endforeach()
