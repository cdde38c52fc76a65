#pragma once

// Protects a secret that must be kept in a settings file and sent on later
// (the database password of KServer.ini): authenticated encryption with a
// random key kept in a file of its own that only its owner may read.
//
// The protected form is "ENC1:" followed by base64 of nonce and ciphertext.
// The key file is created on first use with mode 0600; a key file that other
// users can read or write, or that belongs to someone else, is refused with a
// SecretBoxError rather than used.

#include <QString>

#include <sodium.h>

#include <array>
#include <stdexcept>

class SecretBoxError : public std::runtime_error
{
public:
    explicit SecretBoxError(const QString &message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

class SecretBox
{
public:
    enum class Status {
        Ok,            // text holds the secret
        NotProtected,  // the value is not in protected form (an older file)
        Undecryptable, // protected, but damaged or made with another key
        KeyMissing,    // protected, and there is no key file to open it
    };
    struct Unprotected
    {
        Status status = Status::NotProtected;
        QString text;
        bool ok() const { return status == Status::Ok; }
    };

    explicit SecretBox(const QString &keyFile);
    ~SecretBox();
    SecretBox(const SecretBox &) = delete;
    SecretBox &operator=(const SecretBox &) = delete;

    // Throws SecretBoxError when the key file cannot be created or is unsafe.
    QString protect(const QString &secret);
    // Throws SecretBoxError when the key file is unsafe or damaged; a missing
    // key file gives KeyMissing (no key is created for it).
    Unprotected unprotect(const QString &stored);

    static bool isProtected(const QString &stored);

private:
    bool loadKey(bool create);
    bool readKeyFile();
    void createKeyFile();

    QString m_keyFile;
    std::array<unsigned char, crypto_secretbox_KEYBYTES> m_key{};
    bool m_loaded = false;
};
