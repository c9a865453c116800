<?xml version="1.0" encoding="UTF-8"?>
<!-- Groups a book catalog by genre, writes one HTML page per genre and an index,
     and turns ISBNs written in the text into links. -->
<xsl:stylesheet version="2.0"
    xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:xs="http://www.w3.org/2001/XMLSchema"
    xmlns:cat="urn:example:catalog"
    xmlns:f="urn:example:functions"
    exclude-result-prefixes="xs cat f">

  <xsl:import href="common.xsl"/>
  <xsl:include href="layout.xsl"/>

  <xsl:output method="xhtml" indent="yes" omit-xml-declaration="no" encoding="UTF-8"/>
  <xsl:output name="page" method="html" indent="no" version="5.0"/>
  <xsl:strip-space elements="*"/>
  <xsl:preserve-space elements="cat:abstract pre"/>

  <xsl:param name="output-dir" as="xs:string" select="'out'"/>
  <xsl:param name="currency" as="xs:string" required="no" select="'EUR'"/>
  <xsl:variable name="today" as="xs:date" select="current-date()"/>

  <xsl:key name="book-by-author" match="cat:book" use="cat:author"/>

  <xsl:decimal-format name="european" decimal-separator="," grouping-separator="."/>

  <xsl:character-map name="typography">
    <xsl:output-character character="&#x2014;" string="&amp;mdash;"/>
  </xsl:character-map>

  <xsl:attribute-set name="table-cell">
    <xsl:attribute name="class">cell</xsl:attribute>
    <xsl:attribute name="valign" select="'top'"/>
  </xsl:attribute-set>

  <cat:note>Data elements of another namespace may stand at the top level.</cat:note>

  <xsl:function name="f:price" as="xs:string">
    <xsl:param name="amount" as="xs:decimal"/>
    <xsl:param name="currency" as="xs:string"/>
    <xsl:sequence select="concat(format-number($amount, '#.##0,00', 'european'), ' ', $currency)"/>
  </xsl:function>

  <xsl:function name="f:slug" as="xs:string">
    <xsl:param name="text" as="xs:string?"/>
    <xsl:variable name="lower" select="lower-case(normalize-space($text))"/>
    <xsl:sequence select="replace($lower, '[^a-z0-9]+', '-')"/>
  </xsl:function>

  <xsl:template match="/">
    <xsl:for-each-group select="cat:catalog/cat:book" group-by="@genre">
      <xsl:sort select="current-grouping-key()"/>
      <xsl:result-document href="{$output-dir}/{f:slug(current-grouping-key())}.html" format="page">
        <html>
          <head><title><xsl:value-of select="current-grouping-key()"/></title></head>
          <body>
            <h1><xsl:value-of select="current-grouping-key()"/></h1>
            <table>
              <xsl:apply-templates select="current-group()" mode="row">
                <xsl:sort select="cat:title"/>
                <xsl:with-param name="genre" select="current-grouping-key()" tunnel="yes"/>
              </xsl:apply-templates>
            </table>
          </body>
        </html>
      </xsl:result-document>
    </xsl:for-each-group>
    <html xmlns="http://www.w3.org/1999/xhtml">
      <body>
        <p>Written on <xsl:value-of select="format-date($today, '[D01] [MNn] [Y0001]')"/>.</p>
        <ul>
          <xsl:for-each-group select="cat:catalog/cat:book" group-adjacent="cat:author">
            <li xsl:use-attribute-sets="table-cell">
              <xsl:value-of select="current-grouping-key()"/>
              <xsl:text>: </xsl:text>
              <xsl:value-of select="count(key('book-by-author', current-grouping-key()))"/>
            </li>
          </xsl:for-each-group>
        </ul>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="cat:book" mode="row">
    <xsl:param name="genre" as="xs:string" tunnel="yes"/>
    <tr>
      <td xsl:use-attribute-sets="table-cell"><xsl:value-of select="cat:title"/></td>
      <td>
        <xsl:choose>
          <xsl:when test="cat:price castable as xs:decimal">
            <xsl:value-of select="f:price(xs:decimal(cat:price), $currency)"/>
          </xsl:when>
          <xsl:otherwise>
            <xsl:message terminate="no">No price for <xsl:value-of select="cat:title"/></xsl:message>
            <xsl:text>n/a</xsl:text>
          </xsl:otherwise>
        </xsl:choose>
      </td>
      <td><xsl:apply-templates select="cat:abstract"/></td>
      <xsl:if test="$genre = 'poetry'">
        <td><xsl:number level="any" count="cat:book" format="i"/></td>
      </xsl:if>
    </tr>
  </xsl:template>

  <xsl:template match="cat:abstract">
    <xsl:analyze-string select="." regex="ISBN ([0-9X-]+)" flags="i">
      <xsl:matching-substring>
        <a href="https://example.org/isbn/{regex-group(1)}"><xsl:value-of select="."/></a>
      </xsl:matching-substring>
      <xsl:non-matching-substring>
        <xsl:value-of select="."/>
      </xsl:non-matching-substring>
    </xsl:analyze-string>
  </xsl:template>

  <xsl:template match="cat:book" mode="sorted-titles" as="xs:string*">
    <xsl:perform-sort select="../cat:book/cat:title">
      <xsl:sort select="." order="descending"/>
    </xsl:perform-sort>
  </xsl:template>

  <xsl:template match="cat:*" priority="-1">
    <xsl:element name="{local-name()}" namespace="urn:example:copy">
      <xsl:copy-of select="@*"/>
      <xsl:attribute name="seen" select="true()"/>
      <xsl:namespace name="c" select="'urn:example:copy'"/>
      <xsl:comment>copied</xsl:comment>
      <xsl:processing-instruction name="note" select="'kept'"/>
      <xsl:next-match/>
    </xsl:element>
  </xsl:template>

  <xsl:template match="node() | @*" mode="#all">
    <xsl:copy copy-namespaces="no">
      <xsl:apply-templates select="node() | @*" mode="#current"/>
    </xsl:copy>
  </xsl:template>

  <xsl:template name="document-copy">
    <xsl:param name="root" as="node()"/>
    <xsl:document>
      <xsl:sequence select="$root"/>
    </xsl:document>
    <xsl:call-template name="footer">
      <xsl:with-param name="year" select="year-from-date($today)"/>
    </xsl:call-template>
    <xsl:apply-imports/>
  </xsl:template>

</xsl:stylesheet>
