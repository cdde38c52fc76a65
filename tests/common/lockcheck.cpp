#include "tests/common/lockcheck.h"

#include "database/database.h"
#include "database/schema_tables.h"

#include <QStringList>

namespace LockCheck {

namespace {

// The per-account tables of a person's rows, as PostgreSQL names them.
const char *const kPersonRowTables =
    "^(attendrec|attendrecchg|exlongotrec|gatherrec|leaverec|txrec|outrec|fallrec|restrec|diaobanrec|applyjb|"
    "addupcard)[0-9]{6}k?$";

QString monthChanged()
{
    QStringList before, after;
    for (const ColumnDef &c : SchemaTables::personMonthColumns()) {
        before << QStringLiteral("OLD.") + c.name.toLower();
        after << QStringLiteral("NEW.") + c.name.toLower();
    }
    return QStringLiteral("(%1) IS DISTINCT FROM (%2)").arg(before.join(u','), after.join(u','));
}

}  // namespace

QStringList installStatements()
{
    QStringList out;
    // Whether the transaction holds the person's lock: its own, recorded by
    // Take, or a partner's, recorded by HeldByPartner and seen here as a
    // row another transaction has locked.
    // Whether the transaction holds the person's lock: its own, recorded by
    // Take, or a partner's, recorded by HeldByPartner and seen here as a
    // row another transaction has locked; with byChange, also when the
    // transaction has changed the person's live row itself (an UPDATE holds
    // the row's lock as Take does, and the row version is its own).
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_holds(persons text, emp text, byChange boolean)
RETURNS boolean LANGUAGE plpgsql AS $f$
DECLARE
  line text := chr(10) || persons || '|' || emp || chr(10);
  free text;
  own boolean;
BEGIN
  IF position(line in chr(10) || coalesce(current_setting('attend.locked', true), '')) > 0 THEN
    RETURN true;
  END IF;
  IF byChange THEN
    EXECUTE format('select bool_or(txid_status(xmin::text::bigint) = ''in progress'') from %I '
                   'where emp_no = $1 and cz = 0', persons) INTO own USING emp;
    IF own THEN
      RETURN true;
    END IF;
  END IF;
  IF position(line in chr(10) || coalesce(current_setting('attend.partnerlocked', true), '')) = 0 THEN
    RETURN false;
  END IF;
  EXECUTE format('select emp_no from %I where emp_no = $1 and cz = 0 for update skip locked', persons)
    INTO free USING emp;
  RETURN free IS NULL;
END $f$)");
    // A row written, removed or moved, checked when the transaction commits:
    // a change may write its rows before its recompute takes the lock.
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_row() RETURNS trigger
LANGUAGE plpgsql AS $f$
DECLARE
  persons text := 'person' || substring(TG_TABLE_NAME from '([0-9]{6})k?$');
  emp text;
  live boolean;
BEGIN
  IF coalesce(current_setting('attend.unit', true), '') <> 'on' OR to_regclass(persons) IS NULL THEN
    RETURN NULL;
  END IF;
  FOREACH emp IN ARRAY CASE TG_OP WHEN 'INSERT' THEN ARRAY[NEW.emp_no::text]
                                  WHEN 'DELETE' THEN ARRAY[OLD.emp_no::text]
                                  ELSE ARRAY[NEW.emp_no::text, OLD.emp_no::text] END LOOP
    EXECUTE format('select exists (select 1 from %I where emp_no = $1 and cz = 0)', persons) INTO live USING emp;
    IF live AND NOT attend_lockcheck_holds(persons, emp, true) THEN
      RAISE EXCEPTION 'lock check: % of % (%) without the person''s lock', emp, TG_TABLE_NAME, TG_OP;
    END IF;
  END LOOP;
  RETURN NULL;
END $f$)");
    // The month figures are totalled from days read before the write: the
    // person row's own change does not count as holding its lock here.
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_month() RETURNS trigger
LANGUAGE plpgsql AS $f$
BEGIN
  IF coalesce(current_setting('attend.unit', true), '') = 'on' AND NEW.cz = 0
     AND NOT attend_lockcheck_holds(TG_TABLE_NAME, NEW.emp_no, false) THEN
    RAISE EXCEPTION 'lock check: month figures of % in % without the person''s lock', NEW.emp_no, TG_TABLE_NAME;
  END IF;
  RETURN NULL;
END $f$)");
    out << QStringLiteral(R"(CREATE FUNCTION attend_lockcheck_table(t regclass) RETURNS void
LANGUAGE plpgsql AS $f$
DECLARE
  name text;
BEGIN
  SELECT relname INTO name FROM pg_class WHERE oid = t AND relkind = 'r' AND relpersistence = 'p';
  IF name ~ '%1' THEN
    EXECUTE format('CREATE CONSTRAINT TRIGGER attend_lockcheck AFTER INSERT OR UPDATE OR DELETE ON %s '
                   'DEFERRABLE INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION attend_lockcheck_row()', t);
  ELSIF name ~ '^person[0-9]{6}$' AND EXISTS (SELECT 1 FROM pg_attribute WHERE attrelid = t
                                               AND attname = 'rwork_days' AND NOT attisdropped) THEN
    EXECUTE format('CREATE CONSTRAINT TRIGGER attend_lockcheck_month AFTER UPDATE ON %s '
                   'DEFERRABLE INITIALLY DEFERRED FOR EACH ROW WHEN (%2) '
                   'EXECUTE FUNCTION attend_lockcheck_month()', t);
  END IF;
END $f$)")
               .arg(QString::fromLatin1(kPersonRowTables), monthChanged());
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
