#pragma once

// The second-generation ID-card reader, as the card dialog uses it: open the
// port, ask for the maker's number, wait for a card, read it, close. A
// successful read leaves the card's text "wz.txt" and photo "zp.bmp" in the
// reader's work folder.
//
// The real reader comes as a vendor library loaded at run time from a
// configured path; without one the program uses a reader that never opens,
// and tests use the fake reader.

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class IdCardReader {
public:
    virtual ~IdCardReader() = default;
    // 1 when the reader on that port (1000 + the port number) opened.
    virtual int CVR_InitComm(int port) = 0;
    // The reader's maker identification.
    virtual qint32 GetManuID() = 0;
    // 1 when a card lies on the reader and has been authenticated.
    virtual int CVR_Authenticate() = 0;
    // 1 when the card was read: wz.txt and zp.bmp are in workFolder().
    virtual int CVR_Read_Content(int active) = 0;
    virtual int CVR_CloseComm() = 0;
    // Where the reader leaves its files.
    virtual QString workFolder() const = 0;
};

// No reader: the port never opens.
class NoIdCardReader final : public IdCardReader {
public:
    explicit NoIdCardReader(QString folder) : m_folder(std::move(folder)) {}
    int CVR_InitComm(int) override { return 0; }
    qint32 GetManuID() override { return 0; }
    int CVR_Authenticate() override { return 0; }
    int CVR_Read_Content(int) override { return 0; }
    int CVR_CloseComm() override { return 0; }
    QString workFolder() const override { return m_folder; }

private:
    QString m_folder;
};

// The vendor's reader library loaded with dlopen. It exports, with C linkage:
//     int  CVR_InitComm(int port);
//     void GetManuID(int32_t *id);
//     int  CVR_Authenticate(void);
//     int  CVR_Read_Content(int active);
//     int  CVR_CloseComm(void);
// and writes wz.txt and zp.bmp into the current folder. Every call runs
// with the work folder as the current folder, which is set back afterwards.
class IdCardReaderLibrary final : public IdCardReader {
public:
    // nullptr, with the reason in *error, when the file does not load or
    // lacks one of the five calls.
    static std::unique_ptr<IdCardReaderLibrary> load(const QString &libraryPath, const QString &workFolder,
                                                     QString *error);

    int CVR_InitComm(int port) override;
    qint32 GetManuID() override;
    int CVR_Authenticate() override;
    int CVR_Read_Content(int active) override;
    int CVR_CloseComm() override;
    QString workFolder() const override { return m_folder; }

private:
    IdCardReaderLibrary() = default;
    using IntFn = int (*)(int);
    using VoidIntFn = int (*)();
    using IdFn = void (*)(qint32 *);
    QLibrary m_lib;
    QString m_folder;
    IntFn m_init = nullptr;
    IdFn m_manuId = nullptr;
    VoidIntFn m_authenticate = nullptr;
    IntFn m_read = nullptr;
    VoidIntFn m_close = nullptr;
};

// A reader for tests: serves prepared cards and records the calls made.
class FakeIdCardReader final : public IdCardReader {
public:
    struct Card {
        QByteArray text;   // written as wz.txt (empty: none written)
        QByteArray photo;  // written as zp.bmp (empty: none written)
    };

    explicit FakeIdCardReader(QString folder) : m_folder(std::move(folder)) {}

    // What the calls answer.
    int openResult = 1;
    qint32 manuId = 0;
    int readResult = 1;
    // Polls of CVR_Authenticate that find no card before the next card lies
    // on the reader.
    int emptyPolls = 0;
    // Cards put on the reader in turn; the last one stays there.
    QList<Card> cards;

    // Every call, in order: "CVR_InitComm(1003)", "GetManuID", ...
    QStringList calls;
    int authenticatePolls = 0;

    int CVR_InitComm(int port) override;
    qint32 GetManuID() override;
    int CVR_Authenticate() override;
    int CVR_Read_Content(int active) override;
    int CVR_CloseComm() override;
    QString workFolder() const override { return m_folder; }

private:
    QString m_folder;
    int m_pollsLeft = -1;
};
