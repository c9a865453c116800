<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8" indent="yes"/>

  <!-- The page heading; the project passes one in. -->
  <xsl:param name="title" select="library/name"/>

  <xsl:template match="/library">
    <html>
      <head>
        <title><xsl:value-of select="$title"/></title>
      </head>
      <body>
        <h1><xsl:value-of select="$title"/></h1>
        <p><xsl:value-of select="count(book)"/> books, <xsl:value-of select="count(book[not(@available = 'false')])"/> on the shelf.</p>
        <table>
          <tr><th>Title</th><th>Authors</th><th>Year</th><th>Subjects</th></tr>
          <xsl:apply-templates select="book">
            <xsl:sort select="year" data-type="number"/>
          </xsl:apply-templates>
        </table>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="book">
    <tr id="{@id}">
      <td><xsl:value-of select="title"/></td>
      <td>
        <xsl:for-each select="author">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:value-of select="."/>
        </xsl:for-each>
      </td>
      <td><xsl:value-of select="year"/></td>
      <td>
        <xsl:for-each select="subject">
          <xsl:if test="position() &gt; 1">, </xsl:if>
          <xsl:value-of select="."/>
        </xsl:for-each>
      </td>
    </tr>
  </xsl:template>
</xsl:stylesheet>
