#include "SharedUI/NodeSymbols.h"

#include <gtest/gtest.h>

using namespace SharedUI;

TEST(NodeSymbols, EverySymbolHasADesktopIconName) {
    for (auto symbol :
         {NodeSymbols::element, NodeSymbols::complexType, NodeSymbols::simpleType, NodeSymbols::sequence,
          NodeSymbols::choice, NodeSymbols::all, NodeSymbols::group, NodeSymbols::attributeGroup,
          NodeSymbols::attribute, NodeSymbols::any, NodeSymbols::anyAttribute, NodeSymbols::xmlDocument,
          NodeSymbols::schemaDocument, NodeSymbols::stylesheetDocument, NodeSymbols::webDocument,
          NodeSymbols::imageDocument, NodeSymbols::propertyListDocument, NodeSymbols::serviceDocument,
          NodeSymbols::buildDocument, NodeSymbols::userInterfaceDocument, NodeSymbols::validation,
          NodeSymbols::transformation, NodeSymbols::formatting, NodeSymbols::search})
        EXPECT_FALSE(NodeSymbols::iconName(symbol).isEmpty()) << symbol;
    EXPECT_TRUE(NodeSymbols::iconName("no.such.symbol").isEmpty());
    EXPECT_TRUE(NodeSymbols::icon("no.such.symbol").isNull());
}
