#pragma once

// A part of a workbook turned into the one text that both the markup watch
// and the XML reader read. The bytes are decoded once, by one rule: a byte
// order mark, else a first "<" in UTF-16 or UTF-32 of either order, else
// UTF-8; an XML declaration naming another encoding that reads the
// declaration alike switches to it from the part's first byte. A character
// XML does not allow (U+0000 and the other controls) refuses the part. The
// reader is then given that text in UTF-8 under a declaration naming UTF-8
// (the part's own, its encoding replaced, or one put in front), so it never
// decides an encoding of its own.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <vector>

namespace sheetgrid {

class XmlPartDecoder {
public:
    // Longer than any XML declaration a writer makes.
    static constexpr int kMaxPrologChars = 1024;

    // The text of the next bytes; empty while the part's start is held
    // back to read its declaration, and once refused.
    QString decode(QByteArrayView bytes);
    // At the part's end: what was still held back.
    QString finish();

    bool refused() const { return !reason_.isEmpty(); }
    // Why the part was refused, in the system's words; "" when it was not.
    QString reason() const { return reason_; }
    // How many characters the declaration handed to the reader adds to the
    // part's first line (to tell a position on it as the part has it).
    int columnShift() const { return columnShift_; }

private:
    QString decide(bool atEnd);
    QString refuse(const QString &why);
    QString checked(QString text);

    QByteArray head_;  // the bytes held until the encoding is known
    QStringDecoder decoder_;
    bool decided_ = false;
    QString encoding_;  // as the declaration names it, else the rule's
    QString reason_;
    int columnShift_ = 0;
};

// The work the XML reader does on the parts of one book, counted in
// characters' worth: each character read costs one, and what costs the
// reader more than its characters costs more (an element, an attribute
// weighed against the tag's others, a name looked up through the
// namespace declarations in scope, a character or entity reference). The
// parts of a book share the count, so that however many parts a file
// holds, it is answered within seconds; a book of a million and a half
// cells as spreadsheet programs write them (a reference, a format and a
// value each) stays within it.
//
// The elements of a book's parts are counted together as well: each costs
// the reader and the sheet that keeps it its time however little it holds,
// so a book of many sheets (each within the part's limit, selected in turn)
// holds no more than one part may.
class BookWork {
public:
    static constexpr qint64 kMaxWork = 160'000'000;
    static constexpr qint64 kMaxBookElements = 5'000'000;
    // False, the units counted still, once the book's work passes the limit.
    bool spend(qint64 units);
    qint64 spent() const { return spent_; }
    // False once the book's elements pass their limit.
    bool countElement() { return ++elements_ <= kMaxBookElements; }
    // Why a book was refused, in the system's words.
    static QString refusal();
    static QString elementRefusal();

private:
    qint64 spent_ = 0;
    qint64 elements_ = 0;
};

// Watches a part's text, as it comes, for what no spreadsheet program
// writes and what would hold the XML reader for minutes or take gigabytes:
// - a document type declaration: its attribute list declarations add
//   default attributes to elements past what this watch counts in the tags,
//   its entities put text in cells that no cell holds;
// - attributes: the reader weighs each attribute of a tag against every
//   other, so a tag may carry kMaxTagAttributes, and the part as a whole
//   kMaxCrowdedAttributes beyond the first kUsualAttributes of each tag;
// - namespace declarations: the reader looks a prefix up through every
//   declaration in scope, so kMaxNamespacesInScope may be in scope at once
//   and kMaxNamespaces declared in the part;
// - nesting: the reader keeps every open element, kMaxDepth deep at most;
// - elements: each costs the reader its time however little it holds, so a
//   part may hold kMaxElements (comments, instructions and CDATA sections
//   counted with them), which keeps any part within seconds;
// - text: the reader holds a text, an attribute's value, a comment or an
//   instruction whole, so each may run kMaxTextChars characters; a tag
//   with all its values kMaxTagChars, a name kMaxNameChars, and a
//   namespace's name kMaxNamespaceChars (the reader keeps the names of
//   every open element and every namespace in scope);
// - work: what the reader does on the part is counted in the book's
//   BookWork, given by countIn().
// Each limit lies far above what a spreadsheet program writes (a few dozen
// attributes and namespaces on a root, a dozen levels, two elements a
// cell, 32,767 characters a cell).
class XmlMarkupWatch {
public:
    static constexpr int kMaxTagAttributes = 1000;
    static constexpr int kUsualAttributes = 64;
    static constexpr qint64 kMaxCrowdedAttributes = 10'000;
    static constexpr int kMaxNamespacesInScope = 256;
    static constexpr qint64 kMaxNamespaces = 100'000;
    static constexpr int kMaxDepth = 256;
    static constexpr qint64 kMaxElements = 5'000'000;
    static constexpr qint64 kMaxTextChars = 1 << 20;
    static constexpr qint64 kMaxTagChars = 2 * kMaxTextChars;
    static constexpr int kMaxNameChars = 1024;
    static constexpr int kMaxNamespaceChars = 4096;
    // The work, in characters' worth, of what costs the reader more than
    // its characters.
    static constexpr qint64 kElementWork = 8;
    static constexpr qint64 kAttributeWork = 12;
    static constexpr qint64 kReferenceWork = 4;

    // The book's count of work this part's work is taken from (none: no
    // limit on it).
    void countIn(BookWork *work) { work_ = work; }
    // False from the text that passes a limit or opens a declaration on.
    bool scan(QStringView text);
    // Why the part was refused, in the system's words; "" when it was not.
    QString reason() const { return reason_; }

private:
    enum State { Text, Open, Bang, Tag, Quoted, Comment, CData, Instruction };
    bool refuse(const QString &why);
    bool attribute();
    bool tagEnd();
    bool element();
    bool textTooLong();
    bool tagTooLong();
    bool nameTooLong();

    QString reason_;
    State state_ = Text;
    char16_t quote_ = 0;
    char16_t last_[2] = {0, 0};
    // the tag being read
    bool endTag_ = false;
    char16_t lastInTag_ = 0;  // its last character outside values and blanks
    QString name_;            // the start of its current name
    bool nameDone_ = false;
    int nameRun_ = 0;          // characters of the current name
    bool elementName_ = false;  // the current name is the element's
    bool prefixed_ = false;    // the current name has a prefix
    bool namespaceValue_ = false;  // the value being read names a namespace
    qint64 tagRun_ = 0;        // characters of the tag, its values included
    int valuesInTag_ = 0;
    int attributes_ = 0;
    int prefixedAttributes_ = 0;
    int namespaces_ = 0;
    BookWork *work_ = nullptr;
    qint64 pendingWork_ = 0;  // beyond the characters, not yet spent
    // the part so far
    qint64 scanned_ = 0;    // characters of the part
    bool atStart_ = false;  // the "<" read was the part's first character
    qint64 elements_ = 0;
    qint64 textRun_ = 0;  // characters of the text or value being read
    qint64 crowded_ = 0;
    qint64 declared_ = 0;
    int inScope_ = 0;
    std::vector<int> open_;  // the namespaces each open element declared
};

}  // namespace sheetgrid
