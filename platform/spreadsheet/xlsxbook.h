#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// A spreadsheet (.xlsx) written one row after another, in constant memory.
// The file is written under a temporary name beside the target and takes
// the target's name only when it was finished, so a failed export never
// leaves half a file behind.
class XlsxBook {
public:
    explicit XlsxBook(const QString &fileName, const QString &sheetName = QString());
    ~XlsxBook();
    XlsxBook(const XlsxBook &) = delete;
    XlsxBook &operator=(const XlsxBook &) = delete;

    bool isOpen() const;
    // Column width in characters (before the first row is written).
    void setColumnWidth(int column, double chars);
    // Rows must come in order; cells of a row left to right.
    void writeString(int row, int column, const QString &text, bool bold = false);
    void writeNumber(int row, int column, double value);
    // A text cell that stays text whatever it looks like ("0001", an 18-digit
    // number, "=1+1"): written as a string, in the text number format "@".
    void writeText(int row, int column, const QString &text);
    // The font of the text cells written after it.
    void setTextFont(const QString &name, double points);
    // A number shown with that many decimals ("0.00" for 2); a negative
    // count leaves the cell in the general format.
    void writeNumber(int row, int column, double value, int decimals);
    // A cell as a report printed it: aligned, a number in its own format
    // code ("#,##0.00"; empty for the general format).
    enum class Align { General, Left, Center, Right };
    void writeString(int row, int column, const QString &text, Align align);
    void writeNumber(int row, int column, double value, const QByteArray &formatCode, Align align);
    // Finishes the file; false with the reason when it could not be written.
    bool close(QString *error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The spreadsheet number format of a fixed count of decimals: "0", "0.00".
QByteArray XlsxNumberFormat(int decimals);

// Why the file cannot be written, in the system's words; "" when writing
// it can be tried. A read-only file is refused, as the text files are,
// however writable its folder is; so are a folder of that name and a
// folder that does not exist.
QString FileWriteRefusal(const QString &fileName);
// A write that failed with the errno `code`, in the system's words: a full
// disk, a missing right, a folder in the way or missing, the file-size
// limit, too many open files, or a plain write error.
QString WriteFailureReason(int code);
// "无法写入文件: " + the name + a line with the reason.
QString WriteFailureText(const QString &fileName, const QString &why);
// Writes the bytes as the whole file, which appears only when complete;
// "" when written, else "无法写入文件: " + the name + a line with the
// reason (FileWriteRefusal, WriteFailureReason).
QString WriteWholeFile(const QString &fileName, const QByteArray &bytes);

// Files that appear together or not at all (the pages of a picture
// export), all in one folder: each is written into a hidden staging folder
// beside its target (".attend-export-" and six letters) and closed as it
// comes, so any number of them holds one file open at a time; all take
// their names in commit(), once every one was written. The staging folder's
// journal names the set before the first takes its name: an export
// interrupted before it leaves the older set as it was, one interrupted
// after it is finished by the next export into the folder
// (finishInterrupted), which also removes what either left. An older file
// of a new file's name is kept aside until every new one has its name, and
// put back when one cannot take it. What was not committed is removed.
class WholeFiles {
public:
    WholeFiles();
    ~WholeFiles();
    WholeFiles(const WholeFiles &) = delete;
    WholeFiles &operator=(const WholeFiles &) = delete;

    // "" when written so far, else the failure as WriteWholeFile words it.
    QString add(const QString &fileName, const QByteArray &bytes);
    // "" when every file took its name, else the failure, and none did: the
    // older files are as they were.
    QString commit();

    // Finishes or undoes what interrupted exports left in the folder and
    // removes their staging folders (not those of exports still running).
    static void finishInterrupted(const QString &folder);
    // For tests: called after each file is written ("written", its entry),
    // once the journal stands ("journal", 0) and after each file took its
    // name ("renamed", its entry).
    static void setStepHook(std::function<void(const char *step, int entry)> hook);

private:
    std::vector<QString> m_files;  // the targets, by entry
    QString m_folder;
    QString m_staging;
    int m_lock = -1;  // the staging folder, held locked while the export runs
};
