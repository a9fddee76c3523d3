// Every control word the RTF reader knows reaches what it does: each word once, in the
// destination it belongs to, with the effect it has on the read document.

#include "platform/rtf_reader.h"
#include "tests/platform/rtf_document_dump.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace orvek;

namespace {

// A document with two fonts and two colours around Body.
QByteArray Document(const QByteArray& body)
{
    // Font 0 is Arial and font 1 is Courier New. Colour entry 0 is empty, so \cf1 is red (#ff0000)
    // and \cf2 is blue (#0000ff), as the cases below expect.
    return "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}"
           "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
        + body + "}";
}

// Returns the read document's raw text, where \par appears as U+2029 and \line as U+2028 (see the
// cases below). A failed read is reported together with the RTF.
QString Text(const QByteArray& rtf)
{
    QTextDocument doc;
    EXPECT_TRUE(ReadRtfDocument(rtf, &doc)) << rtf.toStdString();
    return doc.toRawText();
}

// The first character of the read body with its character and paragraph format.
QString Describe(const QByteArray& body)
{
    QTextDocument doc;
    // The body is wrapped by Document, so its two fonts and colours are defined, and a \par is
    // added to close the body's paragraph.
    EXPECT_TRUE(ReadRtfDocument(Document(body + "\\par"), &doc)) << body.toStdString();
    QTextBlock block = doc.begin();
    // Leading blocks without text are skipped, so the description is of the first block that has
    // any.
    while (block.isValid() && block.text().isEmpty())
        block = block.next();
    if (!block.isValid())
        return QStringLiteral("(no text)");
    const QTextFragment first = block.begin().fragment();
    const QTextCharFormat f = first.charFormat();
    // The parts follow a fixed order: first character, font family and point size, the flags b i u
    // s sup sub, then colours, then after | the alignment and nonzero margins in twips. For
    // example \fs30 yields "Arial 15", since \fs counts half points.
    QString s = QStringLiteral("[%1] ").arg(first.text().left(1));
    s += f.fontFamilies().toStringList().value(0) + QStringLiteral(" %1").arg(f.fontPointSize());
    // Any weight above Medium counts as bold, so the test does not depend on one exact weight
    // value.
    if (f.fontWeight() > QFont::Medium)
        s += " b";
    if (f.fontItalic())
        s += " i";
    if (f.fontUnderline())
        s += " u";
    if (f.fontStrikeOut())
        s += " s";
    if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
        s += " sup";
    if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
        s += " sub";
    // Colours appear only when the format sets the brush, so plain text shows no fg or bg.
    if (f.hasProperty(QTextFormat::ForegroundBrush))
        s += " fg=" + f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush))
        s += " bg=" + f.background().color().name();
    const QTextBlockFormat p = block.blockFormat();
    const Qt::Alignment a = p.alignment();
    // Right is tested before centre and justify; an alignment without any of these bits reads as
    // left.
    s += (a & Qt::AlignRight)    ? " | right"
        : (a & Qt::AlignHCenter) ? " | centre"
        : (a & Qt::AlignJustify) ? " | justify"
                                 : " | left";
    // Turns the block's pixel lengths back into twips and rounds them, so \li720 prints li=720
    // again.
    const auto twips = [](double pixels) { return QString::number(std::lround(pixels / PixelsPerTwip)); };
    // Zero margins are left out, which is why a case ending in \pard describes only the alignment.
    if (p.leftMargin() != 0)
        s += " li=" + twips(p.leftMargin());
    if (p.rightMargin() != 0)
        s += " ri=" + twips(p.rightMargin());
    if (p.textIndent() != 0)
        s += " fi=" + twips(p.textIndent());
    if (p.topMargin() != 0)
        s += " sb=" + twips(p.topMargin());
    if (p.bottomMargin() != 0)
        s += " sa=" + twips(p.bottomMargin());
    if (p.boolProperty(rtfprop::KeepWithNext))
        s += " keepn";
    return s;
}

} // namespace

TEST(RtfControlWords, DestinationsSkipTheirGroup)
{
    // Each of these words drops the whole group it opens, nested groups included.
    const char* const skipped[] = { "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer",
        "footerl", "footerr", "footerf", "footnote", "pntext", "pntxta", "pntxtb", "listtable", "listoverridetable",
        "rsidtbl", "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "pgdsctbl",
        "listtext", "nonshppict", "object", "revtbl", "filetbl", "comment", "annotation", "atnid", "atnauthor",
        "template", "userprops", "fchars", "lchars", "docvar", "bkmkstart", "bkmkend", "pn", "mmathPr", "shpinst", "sp",
        "fldtype" };
    for (const char* word : skipped) {
        SCOPED_TRACE(word);
        // Without \* an unknown word would be ignored and the group's text shown.
        EXPECT_EQ(Text(QByteArray("{\\rtf1 a{\\") + word + " hidden{\\b more}}b}"), "ab");
        // Inside another table the word still skips its group, here a colour.
        EXPECT_EQ(Describe(QByteArray("{\\colortbl;{\\") + word + " \\red9;}\\red255;}\\cf1 x"),
            "[x] Arial 12 fg=#ff0000 | left");
    }
    // Words that only group what follows keep their text, even marked \*.
    for (const char* word : { "field", "shppict", "shp", "shprslt", "ud", "upr" }) {
        SCOPED_TRACE(word);
        EXPECT_EQ(Text(QByteArray("{\\rtf1 a{\\*\\") + word + " shown}b}"), "ashownb");
    }
    // An unknown word marked \* skips its group, unmarked it is ignored.
    EXPECT_EQ(Text("{\\rtf1 a{\\*\\madeup x}{\\madeup y}b}"), "ayb");
    // A field: its instruction is not text, its result is, as a link.
    QTextDocument doc;
    // The quoted HYPERLINK target becomes the anchor of the result text. The dump is searched for
    // the run and its href instead of being compared whole.
    ASSERT_TRUE(
        ReadRtfDocument("{\\rtf1 a{\\field{\\*\\fldinst HYPERLINK \"http://x.example/\"}{\\fldrslt link}}b}", &doc));
    EXPECT_EQ(doc.toRawText(), "alinkb");
    EXPECT_TRUE(test::DumpDocument(&doc).contains("[link] font=")) << test::DumpDocument(&doc).toStdString();
    EXPECT_TRUE(test::DumpDocument(&doc).contains("href=http://x.example/"));
}

TEST(RtfControlWords, FontColourAndPictureTables)
{
    // \fonttbl with \f, \fcharset and \u in a name; \deff picks the default font.
    EXPECT_EQ(Describe("\\f1 x"), "[x] Courier New 12 | left");
    // \fcharset238 makes the byte \'e8 read as č. The same byte under \ansicpg1252 in the cases
    // below gives è.
    EXPECT_EQ(Text("{\\rtf1{\\fonttbl{\\f0\\fcharset238 A;}}\\'e8}"), QString::fromUtf8("č"));
    EXPECT_EQ(Describe("{\\fonttbl{\\f5 N\\u225?me;}}\\f5 x"), QString::fromUtf8("[x] Náme 12 | left"));
    // With \deff1, text before any \f uses font 1, so font 1's charset decides the byte's
    // character.
    EXPECT_EQ(Text("{\\rtf1\\deff1{\\fonttbl{\\f0 A;}{\\f1\\fcharset238 B;}}\\'e8}"), QString::fromUtf8("č"));
    // \colortbl with \red, \green and \blue.
    EXPECT_EQ(Describe("{\\colortbl;\\red1\\green2\\blue3;}\\cf1 x"), "[x] Arial 12 fg=#010203 | left");
    // \pict: PNG and JPEG are read, the other formats are not; sizes and scales apply.
    QImage image(2, 1, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // \pict carries its bytes as hex text, so the PNG is hex-encoded before it goes into the
    // group.
    png = png.toHex();
    const auto picture = [&](const QByteArray& words) {
        QTextDocument doc;
        EXPECT_TRUE(ReadRtfDocument("{\\rtf1 {\\pict" + words + " " + png + "}}", &doc));
        const QString dump = test::DumpDocument(&doc);
        const qsizetype at = dump.indexOf("IMG");
        // Cuts the picture's line out of the dump up to its pixel value, leaving "IMG WxH shown
        // WxH". An empty result means no picture was read.
        return at < 0 ? QString() : dump.mid(at, dump.indexOf(" pixel0", at) - at);
    };
    EXPECT_EQ(picture("\\pngblip"), "IMG 2x1 shown 2x1");
    EXPECT_EQ(picture("\\jpegblip"), "IMG 2x1 shown 2x1"); // the bytes decide how they are read
    for (const char* other : { "\\emfblip", "\\wmetafile8", "\\macpict", "\\dibitmap0", "\\wbitmap0" })
        EXPECT_EQ(picture(QByteArray("\\pngblip") + other), "") << other;
    // The goals of 1440 and 720 twips give a shown size of 96x48 pixels whatever \picw and \pich
    // say. The image itself stays 2x1.
    EXPECT_EQ(picture("\\pngblip\\picw10\\pich10\\picwgoal1440\\pichgoal720"), "IMG 2x1 shown 96x48");
    // \picscalex50 halves the 96-pixel goal width to 48, and \picscaley200 doubles the 48-pixel
    // goal height to 96.
    EXPECT_EQ(picture("\\pngblip\\picwgoal1440\\pichgoal720\\picscalex50\\picscaley200"), "IMG 2x1 shown 48x96");
}

TEST(RtfControlWords, CharactersAndBreaks)
{
    struct Case {
        const char* rtf;
        const char* text;
    };
    const Case cases[] = {
        { "a\\line b", "a\u2028b" }, { "a\\tab b", "a\tb" },
        { "\\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote\\emspace\\enspace",
            "\u2014\u2013\u2022\u2018\u2019\u201c\u201d\u2003\u2002" },
        { "\\u945?\\uc2\\u946 ab\\uc0\\u947 c", "\u03b1\u03b2\u03b3c" }, { "\\ansicpg1250 \\'e8", "č" },
        { "\\ansicpg1252 \\'e8", "è" }, { "a\\par b", "a\u2029b" }, { "a\\sect b", "a\u2029b" },
        { "a\\page b", "a\u2029b" }, { "\\page\\sect b", "b" }, // a break without text before it makes no paragraph
    };
    for (const Case& c : cases)
        EXPECT_EQ(Text(QByteArray("{\\rtf1 ") + c.rtf + "}"), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(RtfControlWords, CharacterAndParagraphFormats)
{
    struct Case {
        const char* rtf;
        const char* described;
    };
    // \fs counts half points, so \fs30 is 15 pt. \plain and \pard put character and paragraph
    // formats back to Arial 12 and left. In the \v case the hidden h is not in the text, so x is
    // the first character.
    const Case cases[] = {
        { "\\fs30 x", "[x] Arial 15 | left" },
        { "\\b x", "[x] Arial 12 b | left" },
        { "\\b\\b0 x", "[x] Arial 12 | left" },
        { "\\i x", "[x] Arial 12 i | left" },
        { "\\strike x", "[x] Arial 12 s | left" },
        { "\\striked1 x", "[x] Arial 12 s | left" },
        { "\\v h\\v0 x", "[x] Arial 12 | left" },
        { "\\ul\\ulnone x", "[x] Arial 12 | left" },
        { "\\super x", "[x] Arial 12 sup | left" },
        { "\\sub x", "[x] Arial 12 sub | left" },
        { "\\super\\nosupersub x", "[x] Arial 12 | left" },
        { "\\up6 x", "[x] Arial 12 sup | left" },
        { "\\dn6 x", "[x] Arial 12 sub | left" },
        { "\\cf2 x", "[x] Arial 12 fg=#0000ff | left" },
        { "\\cb1 x", "[x] Arial 12 bg=#ff0000 | left" },
        { "\\highlight2 x", "[x] Arial 12 bg=#0000ff | left" },
        { "\\b\\i\\fs40\\plain x", "[x] Arial 12 | left" },
        { "\\qr x", "[x] Arial 12 | right" },
        { "\\qc x", "[x] Arial 12 | centre" },
        { "\\qj x", "[x] Arial 12 | justify" },
        { "\\qc\\ql x", "[x] Arial 12 | left" },
        { "\\li720\\ri360\\fi-180\\sb120\\sa240\\keepn x",
            "[x] Arial 12 | left li=720 ri=360 fi=-180 sb=120 sa=240 keepn" },
        { "\\qc\\li720\\keepn\\pard x", "[x] Arial 12 | left" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(c.rtf), c.described) << c.rtf;
    // Every underline variant reads as plain underline, since the description only shows u.
    for (const char* underline :
        { "ul", "ulth", "uld", "uldb", "ulw", "ulwave", "uldash", "ulthd", "ulhwave", "ulldash", "ulthdash" })
        EXPECT_EQ(Describe(QByteArray("\\") + underline + " x"), "[x] Arial 12 u | left") << underline;
}

TEST(RtfControlWords, TablesAndPage)
{
    QTextDocument doc;
    // Sets paper size and margins, then two rows of two cells; the first row is marked as header
    // by \trhdr. The {\nestcell} between b and c ends a paragraph inside cell 0,1.
    ASSERT_TRUE(ReadRtfDocument(Document("\\paperw12240\\paperh15840\\margl1000\\margr1100\\margt1200\\margb1300"
                                         "\\trowd\\trleft-108\\trgaph70\\trhdr\\trkeep\\cellx2000\\cellx4000"
                                         "\\intbl a\\cell b{\\nestcell}c\\cell\\row"
                                         "\\trowd\\trleft-108\\trgaph70\\trkeep\\cellx2000\\cellx4000"
                                         "\\intbl d\\cell e\\cell\\row\\pard f"),
        &doc));
    const TPageTwips page = DocumentPage(&doc);
    EXPECT_EQ((std::array { page.paperWidth, page.paperHeight, page.left, page.right, page.top, page.bottom }),
        (std::array { 12240, 15840, 1000, 1100, 1200, 1300 }));
    // The dump shows b and c as two paragraphs of cell 0,1 and not as a nested table. header=1
    // comes from \trhdr, left=-108 from \trleft, and the edges from \cellx.
    EXPECT_EQ(test::DumpDocument(&doc).toStdString(),
        "P align=0 li=0 fi=0\n"
        "TABLE 2x2 header=1 left=-108 edges=2000,4000\n"
        " CELL 0,0\n"
        "  P align=0 li=0 fi=0\n"
        "    [a] font=Arial pt=12\n"
        " CELL 0,1\n"
        "  P align=0 li=0 fi=0\n"
        "    [b] font=Arial pt=12\n"
        "  P align=0 li=0 fi=0\n"
        "    [c] font=Arial pt=12\n"
        " CELL 1,0\n"
        "  P align=0 li=0 fi=0\n"
        "    [d] font=Arial pt=12\n"
        " CELL 1,1\n"
        "  P align=0 li=0 fi=0\n"
        "    [e] font=Arial pt=12\n"
        "P align=0 li=0 fi=0\n"
        "  [f] font=Arial pt=12\n");
    // The table is taken as the root frame's first child frame; value(0) yields null when there is
    // none.
    const QTextTable* table = doc.rootFrame()->childFrames().value(0)
        ? qobject_cast<QTextTable*>(doc.rootFrame()->childFrames()[0])
        : nullptr;
    ASSERT_NE(table, nullptr);
    // \trgaph and \trkeep do not appear in the dump, so they are read from the table format's own
    // properties.
    EXPECT_EQ(table->format().intProperty(rtfprop::CellGap), 70);
    EXPECT_TRUE(table->format().boolProperty(rtfprop::RowKeep));
}
