// Tab-separated text: one row a line, GBK unless the file starts with the
// UTF-8 byte-order mark. Every cell stays text.

#include "kernel/gbk.h"
#include "platform/spreadsheet/sheetgrid.h"

#include <QFile>
#include <QFileInfo>

namespace sheetgrid {

namespace {

// Holds the raw bytes only until its single load. With one name there is one sheet, which start()
// loads at once and GridReader keeps, so load() is not needed again after it has emptied `bytes_`.
class TextReader : public GridReader {
public:
    TextReader(QByteArray bytes, const QString &fileName, const QString &name) : bytes_(std::move(bytes))
    {
        fileName_ = fileName;
        names_ = QStringList{name};
    }

protected:
    bool load(int, Grid &grid, QString *error) override
    {
        QString text;
        if (bytes_.startsWith("\xEF\xBB\xBF"))
            text = QString::fromUtf8(bytes_.mid(3));
        else
            text = fromGbk(bytes_);
        // Frees the raw file before the cells are built, so that the two do not take up memory
        // together.
        bytes_.clear();
        int row = 0;
        for (QStringView line : QStringView(text).split(u'\n')) {
            // Empty lines and fields are counted though set() stores nothing for them, which keeps
            // positions true: a, two tabs, b fills columns 1 and 3.
            ++row;
            if (line.endsWith(u'\r'))
                line.chop(1);
            int column = 0;
            for (QStringView field : line.split(u'\t')) {
                ++column;
                if (!grid.set(row, column, field.toString())) {
                    if (error)
                        *error = damaged(grid.fullReason(), fileName_);
                    return false;
                }
            }
        }
        return true;
    }

private:
    QByteArray bytes_;
};

}  // namespace

std::unique_ptr<SheetReader> openText(const QString &fileName, QString *error)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = cannotOpen(fileName, file);
        return nullptr;
    }
    // Tested before readAll(), so an oversized file is refused without being read into memory.
    if (file.size() > kMaxPartBytes) {
        if (error)
            *error = damaged(QStringLiteral("文件超过%1MB").arg(kMaxPartBytes >> 20), fileName);
        return nullptr;
    }
    // The sheet is named after the file without its last suffix: a.b.xls gives a.b.
    auto reader = std::make_unique<TextReader>(file.readAll(), fileName, QFileInfo(fileName).completeBaseName());
    if (!reader->start(error))
        return nullptr;
    return reader;
}

}  // namespace sheetgrid
