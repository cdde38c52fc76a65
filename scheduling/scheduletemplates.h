#pragma once

// Schedule templates (teamtable, global): a named month of day texts that
// the schedule editor saves and loads. Template day k is day k of whatever
// month it is loaded into. The name, blanks included, is the key.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

class TemplateRefused {
public:
    explicit TemplateRefused(QString message) : message(std::move(message)) {}
    QString message;
};

struct ScheduleTemplateInfo {
    QString name;
    QDate modified;
};

class ScheduleTemplates {
public:
    static constexpr int kMaxNameChars = 10;
    static constexpr int kDays = 31;

    explicit ScheduleTemplates(Database &db) : m_db(db) {}

    // By name.
    QList<ScheduleTemplateInfo> list() const;
    bool exists(const QString &name) const;
    // A new template, or the stored one of that name overwritten, with the
    // given date as modified; days beyond the list are stored empty, texts
    // are trimmed. An empty name or one longer than 10 characters is
    // refused (TemplateRefused), as is a day text longer than a cell holds
    // (7 characters), which SQLite would keep and PostgreSQL refuse.
    void save(const QString &name, const QStringList &days, const QDate &modified);
    // Day 1..31 texts (null read as ""); nullopt when there is no such name.
    std::optional<QStringList> load(const QString &name) const;
    void remove(const QString &name);

private:
    Database &m_db;
};

// The line of the template chooser: the name padded to 10, five blanks and
// the modified date as text.
QString TemplateLine(const ScheduleTemplateInfo &info);
