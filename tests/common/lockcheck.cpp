#include "tests/common/lockcheck.h"

#include "database/database.h"
#include "database/schema_tables.h"

#include <QStringList>

namespace LockCheck {

namespace {

// The per-account tables, as PostgreSQL names them: those with a column
// emp_no hold persons' rows (the person table itself aside). The personnel
// file's sub-records (person_con..., person_pxn...: contracts, training and
// the like) are edited one person row at a time and hang on it; they are
// not checked.
const char *const kAccountTables = "^(?!person_)[a-z_]+[0-9]{6}k?$";
const char *const kPersonTable = "^person[0-9]{6}$";

// Whether a row of the person table's old and new versions (o, n) differs in
// the month figures; a new version without its old one counts as changed.
QString monthChanged()
{
    QStringList before, after;
    for (const ColumnDef &c : SchemaTables::personMonthColumns()) {
        before << QStringLiteral("o.") + c.name.toLower();
        after << QStringLiteral("n.") + c.name.toLower();
    }
    return QStringLiteral("o.issue IS NULL OR (%1) IS DISTINCT FROM (%2)").arg(before.join(u','), after.join(u','));
}

}  // namespace

QStringList installStatements()
{
    QStringList out;
    // What a transaction wrote, one row per table and person, kept until it
    // commits (a savepoint rolled back takes its rows along, as it takes its
    // writes), and one row per transaction that wrote any: its check at
    // commit. In a schema of their own, so that the account's table lists
    // never show them.
    out << QStringLiteral("CREATE SCHEMA attend_lockcheck");
    // A row is a person's by its number and its state (cz: a leaver's rows
    // carry 1, -1 where the table keeps no state).
    out << QStringLiteral("CREATE TABLE attend_lockcheck.written (tx bigint NOT NULL, persons text NOT NULL, "
                          "tbl text NOT NULL, emp text NOT NULL, cz int NOT NULL, op text NOT NULL, "
                          "month boolean NOT NULL, PRIMARY KEY (tx, tbl, emp, cz))");
    out << QStringLiteral("CREATE TABLE attend_lockcheck.due (tx bigint PRIMARY KEY)");
    // One call per statement: the persons of the rows it inserted, removed
    // or moved (both numbers and states of a row updated), recorded for the
    // check at commit, as a change may write its rows before its recompute
    // takes the lock. One function for the tables that keep a row's state,
    // one for those that do not.
    for (const auto &[name, state] : {std::pair{QStringLiteral("attend_lockcheck_rows"), QStringLiteral("-1")},
                                      std::pair{QStringLiteral("attend_lockcheck_rows_cz"), QStringLiteral("cz::int")}})
        out << QStringLiteral(R"(CREATE FUNCTION %1() RETURNS trigger
LANGUAGE plpgsql AS $f$
DECLARE
  persons text := 'person' || substring(TG_TABLE_NAME from '([0-9]{6})k?$');
  added bigint;
BEGIN
  IF coalesce(current_setting('attend.unit', true), '') <> 'on' THEN
    RETURN NULL;
  END IF;
  IF TG_OP = 'INSERT' THEN
    INSERT INTO attend_lockcheck.written
      SELECT DISTINCT txid_current(), persons, TG_TABLE_NAME, emp_no::text, %2, TG_OP, false
      FROM attend_new WHERE emp_no IS NOT NULL ON CONFLICT DO NOTHING;
  ELSIF TG_OP = 'DELETE' THEN
    INSERT INTO attend_lockcheck.written
      SELECT DISTINCT txid_current(), persons, TG_TABLE_NAME, emp_no::text, %2, TG_OP, false
      FROM attend_old WHERE emp_no IS NOT NULL ON CONFLICT DO NOTHING;
  ELSE
    INSERT INTO attend_lockcheck.written
      SELECT txid_current(), persons, TG_TABLE_NAME, e, c, TG_OP, false
      FROM (SELECT emp_no::text, %2 FROM attend_new UNION SELECT emp_no::text, %2 FROM attend_old) w(e, c)
      WHERE e IS NOT NULL ON CONFLICT DO NOTHING;
  END IF;
  GET DIAGNOSTICS added = ROW_COUNT;
  IF added > 0 THEN
    INSERT INTO attend_lockcheck.due VALUES (txid_current()) ON CONFLICT DO NOTHING;
  END IF;
  RETURN NULL;
END $f$)")
                   .arg(name, state);
    // The month figures are totalled from days read before the write: the
    // person rows whose figures a statement changed, a leaver's included,
    // are recorded, and the row's own change does not count as holding its
    // lock.
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_month() RETURNS trigger
LANGUAGE plpgsql AS $f$
DECLARE
  added bigint;
BEGIN
  IF coalesce(current_setting('attend.unit', true), '') <> 'on' THEN
    RETURN NULL;
  END IF;
  INSERT INTO attend_lockcheck.written
    SELECT DISTINCT txid_current(), TG_TABLE_NAME, TG_TABLE_NAME, n.emp_no::text, n.cz::int, TG_OP, true
    FROM attend_new n LEFT JOIN attend_old o ON o.issue = n.issue
    WHERE n.emp_no IS NOT NULL AND (%1) ON CONFLICT DO NOTHING;
  GET DIAGNOSTICS added = ROW_COUNT;
  IF added > 0 THEN
    INSERT INTO attend_lockcheck.due VALUES (txid_current()) ON CONFLICT DO NOTHING;
  END IF;
  RETURN NULL;
END $f$)")
               .arg(monthChanged());
    // At commit, once per transaction and set by set: every person row
    // written, a leaver's as much as a live person's, must be held by the
    // transaction - its own lock, recorded by Take or TakeResigned; a
    // partner's, recorded by HeldByPartner and seen here as the person row
    // locked by another transaction; or, for rows other than the month
    // figures, the transaction's own change of the person row (an UPDATE
    // holds the row's lock as Take does, and the row version is its own).
    // A row (the month figures' own person row too) is the person's of its
    // number in its state: a live row's the live person's, a leaver's
    // (cz = 1) the number's last resigned row, the one TakeResigned locks;
    // where the number has no person row of that state, its other one. A
    // new hire's lock does not hold the rows of the leaver whose number he
    // was given.
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_commit() RETURNS trigger
LANGUAGE plpgsql AS $f$
DECLARE
  held text[] := string_to_array(coalesce(current_setting('attend.locked', true), ''), chr(10));
  partner text[] := string_to_array(coalesce(current_setting('attend.partnerlocked', true), ''), chr(10));
  persons text;
  emp text;
  tbl text;
  op text;
  monthly boolean;
BEGIN
  FOR persons IN SELECT DISTINCT w.persons FROM attend_lockcheck.written w WHERE w.tx = NEW.tx LOOP
    CONTINUE WHEN to_regclass(quote_ident(persons)) IS NULL;
    EXECUTE format('with w as (select w.emp, w.tbl, w.op, w.month, '
                   '(select p.issue from %1$I p where p.emp_no = w.emp '
                   'order by (p.cz::int = w.cz) desc, p.cz::int, p.issue desc limit 1) as person '
                   'from attend_lockcheck.written w where w.tx = $1 and w.persons = $2) '
                   'select w.emp, w.tbl, w.op, w.month from w join %1$I p on p.issue = w.person '
                   'where not ($2 || ''|'' || w.person = any($3)) '
                   'and (w.month or txid_status(p.xmin::text::bigint) is distinct from ''in progress'') '
                   'and not ($2 || ''|'' || w.emp = any($4) and not exists '
                   '(select 1 from %1$I f where f.issue = w.person for update skip locked)) '
                   'order by w.tbl, w.emp limit 1', persons)
      INTO emp, tbl, op, monthly
      USING NEW.tx, persons, held, partner;
    IF monthly THEN
      RAISE EXCEPTION 'lock check: month figures of % in % without the person''s lock', emp, tbl;
    ELSIF emp IS NOT NULL THEN
      RAISE EXCEPTION 'lock check: % of % (%) without the person''s lock', emp, tbl, op;
    END IF;
  END LOOP;
  DELETE FROM attend_lockcheck.written WHERE tx = NEW.tx;
  DELETE FROM attend_lockcheck.due WHERE tx = NEW.tx;
  RETURN NULL;
END $f$)");
    out << QStringLiteral("CREATE CONSTRAINT TRIGGER attend_lockcheck AFTER INSERT ON attend_lockcheck.due "
                          "DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION attend_lockcheck_commit()");
    // A statement trigger with its rows takes one event each.
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_table(t regclass) RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  name text;
  fn text;
BEGIN
  SELECT relname INTO name FROM pg_class WHERE oid = t AND relkind = 'r' AND relpersistence = 'p';
  IF name ~ '%1' AND name !~ '%2' AND EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = t
                                                 AND attname = 'emp_no' AND NOT attisdropped) THEN
    fn := CASE WHEN EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = t AND attname = 'cz' AND NOT attisdropped)
               THEN 'attend_lockcheck_rows_cz' ELSE 'attend_lockcheck_rows' END;
    EXECUTE format('CREATE TRIGGER attend_lockcheck_ins AFTER INSERT ON %s REFERENCING NEW TABLE AS attend_new '
                   'FOR EACH STATEMENT EXECUTE FUNCTION %I()', t, fn);
    EXECUTE format('CREATE TRIGGER attend_lockcheck_upd AFTER UPDATE ON %s '
                   'REFERENCING OLD TABLE AS attend_old NEW TABLE AS attend_new '
                   'FOR EACH STATEMENT EXECUTE FUNCTION %I()', t, fn);
    EXECUTE format('CREATE TRIGGER attend_lockcheck_del AFTER DELETE ON %s REFERENCING OLD TABLE AS attend_old '
                   'FOR EACH STATEMENT EXECUTE FUNCTION %I()', t, fn);
  ELSIF name ~ '%2' AND EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = t
                                               AND attname = 'rwork_days' AND NOT attisdropped) THEN
    EXECUTE format('CREATE TRIGGER attend_lockcheck_month AFTER UPDATE ON %s '
                   'REFERENCING OLD TABLE AS attend_old NEW TABLE AS attend_new '
                   'FOR EACH STATEMENT EXECUTE FUNCTION attend_lockcheck_month()', t);
  END IF;
END $f$)")
               .arg(QString::fromLatin1(kAccountTables), QString::fromLatin1(kPersonTable));
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_created() RETURNS event_trigger
LANGUAGE plpgsql AS $f$
DECLARE
  r record;
BEGIN
  FOR r IN SELECT objid FROM pg_event_trigger_ddl_commands() WHERE object_type = 'table' LOOP
    PERFORM attend_lockcheck_table(r.objid::regclass);
  END LOOP;
END $f$)");
    out << QStringLiteral("CREATE EVENT TRIGGER attend_lockcheck ON ddl_command_end "
                          "WHEN TAG IN ('CREATE TABLE', 'CREATE TABLE AS', 'SELECT INTO') "
                          "EXECUTE FUNCTION attend_lockcheck_created()");
    // the tables the image brings along
    out << QStringLiteral("SELECT attend_lockcheck_table(c.oid) FROM pg_class c "
                          "JOIN pg_namespace n ON n.oid = c.relnamespace "
                          "WHERE n.nspname = 'public' AND c.relkind = 'r'");
    return out;
}

QString unitMark()
{
    return QStringLiteral("SET LOCAL attend.unit = 'on'");
}

void install(Database &db)
{
    for (const QString &sql : installStatements())
        db.exec(sql);
}

}  // namespace LockCheck
