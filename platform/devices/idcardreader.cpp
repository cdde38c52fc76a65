/*
 * Forwards the card dialog's reader calls to a vendor library resolved at run time, and answers
 * the same calls from prepared cards for tests. load() hands out a reader with all five function
 * pointers set or none at all, so the forwarding methods call them unchecked. Each forwarded call
 * enters the work folder for its duration. The fake logs its calls instead, and opening it starts
 * the countdown that its polls use up.
 */
#include "platform/devices/idcardreader.h"

#include <QDir>
#include <QFile>

namespace {

// Runs a library call with the work folder as the current folder: the
// library writes its files there.
class InFolder {
public:
    explicit InFolder(const QString &folder) : m_old(QDir::currentPath())
    {
        QDir().mkpath(folder);
        // The current folder belongs to the whole process, so until the destructor runs other
        // threads resolve relative paths here too. When the switch fails the call still runs, in
        // the old folder, and there is nothing to set back.
        m_switched = QDir::setCurrent(folder);
    }
    ~InFolder()
    {
        if (m_switched)
            QDir::setCurrent(m_old);
    }
    InFolder(const InFolder &) = delete;
    InFolder &operator=(const InFolder &) = delete;

private:
    QString m_old;
    bool m_switched = false;
};

bool writeCardFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

std::unique_ptr<IdCardReaderLibrary> IdCardReaderLibrary::load(const QString &libraryPath, const QString &workFolder,
                                                               QString *error)
{
    std::unique_ptr<IdCardReaderLibrary> r(new IdCardReaderLibrary);
    r->m_folder = workFolder;
    r->m_lib.setFileName(libraryPath);
    if (!r->m_lib.load()) {
        if (error)
            *error = r->m_lib.errorString();
        return nullptr;
    }
    // The casts are unchecked: the pointer types in the header must match what the library
    // exports.
    r->m_init = reinterpret_cast<IntFn>(r->m_lib.resolve("CVR_InitComm"));
    r->m_manuId = reinterpret_cast<IdFn>(r->m_lib.resolve("GetManuID"));
    r->m_authenticate = reinterpret_cast<VoidIntFn>(r->m_lib.resolve("CVR_Authenticate"));
    r->m_read = reinterpret_cast<IntFn>(r->m_lib.resolve("CVR_Read_Content"));
    r->m_close = reinterpret_cast<VoidIntFn>(r->m_lib.resolve("CVR_CloseComm"));
    if (!r->m_init || !r->m_manuId || !r->m_authenticate || !r->m_read || !r->m_close) {
        if (error)
            *error = libraryPath + QStringLiteral(": CVR_InitComm/GetManuID/CVR_Authenticate/CVR_Read_Content/CVR_CloseComm");
        r->m_lib.unload();
        return nullptr;
    }
    return r;
}

int IdCardReaderLibrary::CVR_InitComm(int port)
{
    InFolder in(m_folder);
    return m_init(port);
}

qint32 IdCardReaderLibrary::GetManuID()
{
    InFolder in(m_folder);
    // Stays 0 if the library writes no number.
    qint32 id = 0;
    m_manuId(&id);
    return id;
}

int IdCardReaderLibrary::CVR_Authenticate()
{
    InFolder in(m_folder);
    return m_authenticate();
}

int IdCardReaderLibrary::CVR_Read_Content(int active)
{
    InFolder in(m_folder);
    return m_read(active);
}

int IdCardReaderLibrary::CVR_CloseComm()
{
    InFolder in(m_folder);
    return m_close();
}

// ------------------------------------------------------------------ fake ---

int FakeIdCardReader::CVR_InitComm(int port)
{
    calls << QStringLiteral("CVR_InitComm(%1)").arg(port);
    // With emptyPolls 2 and a card prepared, the next two polls answer 0 and the third answers 1.
    m_pollsLeft = emptyPolls;
    return openResult;
}

qint32 FakeIdCardReader::GetManuID()
{
    calls << QStringLiteral("GetManuID");
    return manuId;
}

int FakeIdCardReader::CVR_Authenticate()
{
    calls << QStringLiteral("CVR_Authenticate");
    ++authenticatePolls;
    // Without cards the countdown does not run, so a card added later still waits out its empty
    // polls.
    if (cards.isEmpty())
        return 0;
    if (m_pollsLeft > 0) {
        --m_pollsLeft;
        return 0;
    }
    return 1;
}

int FakeIdCardReader::CVR_Read_Content(int active)
{
    calls << QStringLiteral("CVR_Read_Content(%1)").arg(active);
    // A failing read changes neither the cards nor the files; a readResult of 1 with no card turns
    // into 0.
    if (readResult != 1 || cards.isEmpty())
        return readResult == 1 ? 0 : readResult;
    // With cards A and B, three reads serve A, B, B.
    const Card card = cards.size() > 1 ? cards.takeFirst() : cards.first();
    QDir().mkpath(m_folder);
    const QDir dir(m_folder);
    // Old files go first: a card without text or photo must not leave the previous card's behind.
    QFile::remove(dir.filePath(QStringLiteral("wz.txt")));
    QFile::remove(dir.filePath(QStringLiteral("zp.bmp")));
    if (!card.text.isEmpty())
        writeCardFile(dir.filePath(QStringLiteral("wz.txt")), card.text);
    if (!card.photo.isEmpty())
        writeCardFile(dir.filePath(QStringLiteral("zp.bmp")), card.photo);
    return 1;
}

int FakeIdCardReader::CVR_CloseComm()
{
    calls << QStringLiteral("CVR_CloseComm");
    return 1;
}
