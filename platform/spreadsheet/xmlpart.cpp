#include "platform/spreadsheet/xmlpart.h"

#include <QRegularExpression>

namespace sheetgrid {

namespace {

const QString kNotWritten = QStringLiteral(", 不是电子表格程序写出的文件");

bool isXmlSpace(QChar ch)
{
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n';
}

// The characters of XML 1.0 among UTF-16 code units: not the controls but
// tab, line feed and carriage return, nor U+FFFE and U+FFFF. (A surrogate
// comes in pairs from every decoder and is left alone.)
bool allowedInXml(char16_t ch)
{
    if (ch < 0x20)
        return ch == u'\t' || ch == u'\n' || ch == u'\r';
    return ch != 0xFFFE && ch != 0xFFFF;
}

// What the XML reader is handed starts with this declaration, or with the
// part's own naming UTF-8 in place of its encoding: it reads the text as the
// watch did and guesses nothing from the first bytes.
const QString kUtf8Encoding = QStringLiteral(" encoding=\"UTF-8\"");
const QString kUtf8Declaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// A declaration as the XML grammar has it: a version, then an encoding and
// a standalone flag, each at most once and in that order. Group 1 is the
// empty text right after the version, group 2 the encoding with the blanks
// before it, groups 3 and 4 its name.
const QRegularExpression &declarationPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^<\\?xml[ \\t\\r\\n]+version[ \\t\\r\\n]*=[ \\t\\r\\n]*(?:\"1\\.[0-9]+\"|'1\\.[0-9]+')()"
        "([ \\t\\r\\n]+encoding[ \\t\\r\\n]*=[ \\t\\r\\n]*"
        "(?:\"([A-Za-z][A-Za-z0-9._-]*)\"|'([A-Za-z][A-Za-z0-9._-]*)'))?"
        "(?:[ \\t\\r\\n]+standalone[ \\t\\r\\n]*=[ \\t\\r\\n]*(?:\"(?:yes|no)\"|'(?:yes|no)'))?"
        "[ \\t\\r\\n]*\\?>$"));
    return pattern;
}

// "UTF-16" or "UTF-32" without an order, for a part whose order the rule
// found by its first bytes.
bool namesFoundWidth(const QString &name, QStringConverter::Encoding found)
{
    const std::optional<QStringConverter::Encoding> named = QStringConverter::encodingForName(name.toLatin1().constData());
    if (named == QStringConverter::Utf16)
        return found == QStringConverter::Utf16 || found == QStringConverter::Utf16LE || found == QStringConverter::Utf16BE;
    if (named == QStringConverter::Utf32)
        return found == QStringConverter::Utf32 || found == QStringConverter::Utf32LE || found == QStringConverter::Utf32BE;
    return false;
}

}  // namespace

QString XmlPartDecoder::decode(QByteArrayView bytes)
{
    if (refused())
        return QString();
    if (decided_)
        return checked(decoder_(bytes));
    head_.append(bytes.data(), bytes.size());
    return decide(false);
}

QString XmlPartDecoder::finish()
{
    if (refused() || decided_)
        return QString();
    return decide(true);
}

QString XmlPartDecoder::refuse(const QString &why)
{
    reason_ = why;
    head_.clear();
    return QString();
}

QString XmlPartDecoder::checked(QString text)
{
    if (decoder_.hasError())
        return refuse(QStringLiteral("含有不能按%1编码解读的字节").arg(encoding_) + kNotWritten);
    // U+0000 after "<" would hide a "<!" from the watch, and the reader,
    // given such text as bytes, could take it for UTF-16: the controls XML
    // does not allow end the part here
    for (const QChar ch : std::as_const(text)) {
        if (!allowedInXml(ch.unicode()))
            return refuse(QStringLiteral("含有XML不允许的字符(U+%1)")
                              .arg(QString::number(ch.unicode(), 16).rightJustified(4, u'0').toUpper())
                          + kNotWritten);
    }
    return text;
}

QString XmlPartDecoder::decide(bool atEnd)
{
    // the rule decides on four bytes, as the XML reader's own does
    if (!atEnd && head_.size() < 4)
        return QString();
    const std::optional<QStringConverter::Encoding> found = QStringConverter::encodingForData(head_, char16_t('<'));
    const QStringConverter::Encoding ruled = found.value_or(QStringConverter::Utf8);
    QStringDecoder tentative(ruled);
    QString text = tentative(QByteArrayView(head_));

    static const QString xmlDecl = QStringLiteral("<?xml");
    const bool declares = text.startsWith(xmlDecl) && text.size() > xmlDecl.size()
        && (isXmlSpace(text.at(xmlDecl.size())) || text.at(xmlDecl.size()) == u'?');
    const auto settle = [&](QStringDecoder &&decoder, QString out, const QString &name) {
        decoder_ = std::move(decoder);
        encoding_ = name;
        decided_ = true;
        head_.clear();
        return checked(std::move(out));
    };
    if (!declares) {
        if (!atEnd && text.size() <= xmlDecl.size() && xmlDecl.startsWith(text))
            return QString();  // a declaration may still begin
        if (!text.isEmpty()) {
            text.prepend(kUtf8Declaration);
            columnShift_ = int(kUtf8Declaration.size());
        }
        return settle(std::move(tentative), std::move(text), QString::fromLatin1(QStringConverter::nameForEncoding(ruled)));
    }
    const qsizetype end = text.indexOf(QStringLiteral("?>"));
    if (end < 0 && !atEnd && text.size() <= kMaxPrologChars)
        return QString();
    if ((end < 0 && text.size() > kMaxPrologChars) || end + 2 > kMaxPrologChars)
        return refuse(QStringLiteral("XML声明超过%1个字符").arg(kMaxPrologChars));
    if (end < 0)
        return refuse(QStringLiteral("XML声明的格式不正确") + kNotWritten);
    const QString declaration = text.first(end + 2);
    const QRegularExpressionMatch m = declarationPattern().match(declaration);
    if (!m.hasMatch())
        return refuse(QStringLiteral("XML声明的格式不正确") + kNotWritten);
    if (!m.hasCaptured(2)) {
        text.insert(m.capturedStart(1), kUtf8Encoding);
        columnShift_ = int(kUtf8Encoding.size());
        return settle(std::move(tentative), std::move(text), QString::fromLatin1(QStringConverter::nameForEncoding(ruled)));
    }

    const QString name = m.captured(3) + m.captured(4);
    QStringDecoder declared(name.toLatin1().constData());
    if (!declared.isValid())
        return refuse(QStringLiteral("XML声明的编码(%1)无法识别").arg(name) + kNotWritten);
    // the declared encoding reads the part from its first byte; it must
    // read the declaration as the rule did
    QString again = declared(QByteArrayView(head_));
    QString out;
    if (again.startsWith(declaration)) {
        out = std::move(again);
    } else if (found && namesFoundWidth(name, ruled)) {
        out = std::move(text);
        declared = std::move(tentative);
    } else {
        return refuse(QStringLiteral("XML声明的编码(%1)与文件内容的编码不符").arg(name) + kNotWritten);
    }
    // the reader gets the text in UTF-8, and the declaration says so
    out.replace(m.capturedStart(2), m.capturedLength(2), kUtf8Encoding);
    columnShift_ = int(kUtf8Encoding.size() - m.capturedLength(2));
    return settle(std::move(declared), std::move(out), name);
}

bool XmlMarkupWatch::refuse(const QString &why)
{
    reason_ = why;
    return false;
}

// An attribute of the tag ends at its "=".
bool XmlMarkupWatch::attribute()
{
    if (++attributes_ > kMaxTagAttributes)
        return refuse(QStringLiteral("一个元素带有超过%1个属性").arg(kMaxTagAttributes));
    if (attributes_ > kUsualAttributes && ++crowded_ > kMaxCrowdedAttributes)
        return refuse(QStringLiteral("各元素第%1个以后的属性合计超过%2个").arg(kUsualAttributes).arg(kMaxCrowdedAttributes));
    // the reader weighs the attribute against those before it
    pendingWork_ += kAttributeWork + attributes_ / 4;
    const bool declares = name_ == QLatin1String("xmlns") || name_.startsWith(QLatin1String("xmlns:"));
    if (prefixed_ && !declares)
        ++prefixedAttributes_;
    prefixed_ = false;
    nameRun_ = 0;
    namespaceValue_ = declares;
    if (declares) {
        ++namespaces_;
        if (++declared_ > kMaxNamespaces)
            return refuse(QStringLiteral("命名空间声明合计超过%1个").arg(kMaxNamespaces));
        if (inScope_ + namespaces_ > kMaxNamespacesInScope)
            return refuse(QStringLiteral("同时有效的命名空间声明超过%1个").arg(kMaxNamespacesInScope));
    }
    name_.clear();
    nameDone_ = false;
    return true;
}

// The tag's ">": an element opens, closes, or is empty.
bool XmlMarkupWatch::tagEnd()
{
    state_ = Text;
    if (!endTag_) {
        // the reader looks the element's name up through every namespace
        // declaration in scope, and a prefixed attribute's twice
        const qint64 scope = inScope_ + namespaces_;
        pendingWork_ += scope / 16 + prefixedAttributes_ * scope / 8;
    }
    if (endTag_) {
        if (!open_.empty()) {
            inScope_ -= open_.back();
            open_.pop_back();
        }
        return true;
    }
    if (lastInTag_ == u'/')
        return true;
    if (int(open_.size()) >= kMaxDepth)
        return refuse(QStringLiteral("元素嵌套超过%1层").arg(kMaxDepth));
    open_.push_back(namespaces_);
    inScope_ += namespaces_;
    return true;
}

// A start tag, comment, instruction or CDATA section begins.
bool XmlMarkupWatch::element()
{
    if (++elements_ > kMaxElements)
        return refuse(QStringLiteral("元素合计超过%1个").arg(kMaxElements));
    if (work_ && !work_->countElement())
        return refuse(BookWork::elementRefusal());
    pendingWork_ += kElementWork;
    return true;
}

bool XmlMarkupWatch::textTooLong()
{
    return ++textRun_ > kMaxTextChars && !refuse(QStringLiteral("一段文字超过%1个字符").arg(kMaxTextChars));
}

bool XmlMarkupWatch::tagTooLong()
{
    return ++tagRun_ > kMaxTagChars && !refuse(QStringLiteral("一个元素的标记超过%1个字符").arg(kMaxTagChars));
}

bool XmlMarkupWatch::nameTooLong()
{
    return ++nameRun_ > kMaxNameChars && !refuse(QStringLiteral("一个名称超过%1个字符").arg(kMaxNameChars));
}

bool BookWork::spend(qint64 units)
{
    spent_ += units;
    return spent_ <= kMaxWork;
}

QString BookWork::elementRefusal()
{
    return QStringLiteral("工作簿各部分的元素合计超过%1个").arg(kMaxBookElements);
}

QString BookWork::refusal()
{
    return QStringLiteral("读取XML的工作量合计超过%1个字符的工作量").arg(kMaxWork);
}

bool XmlMarkupWatch::scan(QStringView text)
{
    if (!reason_.isEmpty())
        return false;
    for (const QChar qc : text) {
        const char16_t ch = qc.unicode();
        const bool first = scanned_++ == 0;
        switch (state_) {
        case Text:
            if (ch == u'<') {
                state_ = Open;
                textRun_ = 0;
                atStart_ = first;
            } else if (textTooLong()) {
                return false;
            } else if (ch == u'&') {
                pendingWork_ += kReferenceWork;
            }
            break;
        case Open:  // after "<": a tag, or a comment, CDATA, declaration or instruction
            // the XML declaration at the part's start is no element
            if (ch != u'/' && !(ch == u'?' && atStart_) && !element())
                return false;
            if (ch == u'!') {
                state_ = Bang;
                break;
            }
            if (ch == u'?') {
                state_ = Instruction;
                break;
            }
            state_ = Tag;
            endTag_ = ch == u'/';
            lastInTag_ = ch;
            name_.clear();
            nameDone_ = true;  // the element's name is no attribute's
            nameRun_ = endTag_ ? 0 : 1;
            elementName_ = true;
            prefixed_ = false;
            namespaceValue_ = false;
            tagRun_ = 1;
            attributes_ = 0;
            prefixedAttributes_ = 0;
            namespaces_ = 0;
            if (ch == u'>' && !tagEnd())
                return false;
            break;
        case Bang:
            if (ch != u'-' && ch != u'[')
                return refuse(QStringLiteral("含有文档类型声明(DOCTYPE)") + kNotWritten);
            state_ = ch == u'-' ? Comment : CData;
            break;
        case Tag:
            if (tagTooLong())
                return false;
            if (ch == u'"' || ch == u'\'') {
                quote_ = ch;
                state_ = Quoted;
                textRun_ = 0;
                lastInTag_ = ch;
            } else if (ch == u'=') {
                lastInTag_ = ch;
                if (!attribute())
                    return false;
            } else if (ch == u'>') {
                if (!tagEnd())
                    return false;
            } else if (isXmlSpace(qc)) {
                nameDone_ = true;
                elementName_ = false;
            } else {
                lastInTag_ = ch;
                if (nameDone_) {
                    name_.clear();
                    nameDone_ = false;
                    if (!elementName_)
                        nameRun_ = 0;
                    elementName_ = false;
                    prefixed_ = false;
                }
                if (nameTooLong())
                    return false;
                if (ch == u':')
                    prefixed_ = true;
                if (name_.size() < 6)
                    name_ += qc;
            }
            break;
        case Quoted:
            if (ch == quote_) {
                state_ = Tag;
                namespaceValue_ = false;
                // the tag's own limit on what it holds is counted on
                if (tagTooLong())
                    return false;
            } else if (textTooLong() || tagTooLong()) {
                return false;
            } else if (namespaceValue_ && textRun_ > kMaxNamespaceChars) {
                return refuse(QStringLiteral("一个命名空间的名称超过%1个字符").arg(kMaxNamespaceChars));
            } else if (ch == u'&') {
                pendingWork_ += kReferenceWork;
            }
            break;
        case Comment:
            if (ch == u'>' && last_[0] == u'-' && last_[1] == u'-') {
                state_ = Text;
                textRun_ = 0;
            } else if (textTooLong()) {
                return false;
            }
            break;
        case CData:
            if (ch == u'>' && last_[0] == u']' && last_[1] == u']') {
                state_ = Text;
                textRun_ = 0;
            } else if (textTooLong()) {
                return false;
            }
            break;
        case Instruction:
            if (ch == u'>' && last_[1] == u'?') {
                state_ = Text;
                textRun_ = 0;
            } else if (textTooLong()) {
                return false;
            }
            break;
        }
        last_[0] = last_[1];
        last_[1] = ch;
        if (state_ != Open)
            atStart_ = false;
    }
    // the text goes on to the reader only within the book's work
    const qint64 work = text.size() + pendingWork_;
    pendingWork_ = 0;
    if (work_ && !work_->spend(work))
        return refuse(BookWork::refusal());
    return true;
}

}  // namespace sheetgrid
