-- Database accounts of an installation. The passwords are the ones the
-- clients' site.ini names; change both together.

-- The sales account (every client's [InhouseDB]): every table of the in-house
-- database except the mail-credit tables emailuser and emaillog. The grants
-- are per table, made from the tables schema.sql has just created, so that
-- the mail-credit tables stay out whatever tables are added later to the
-- schema (load this file again after adding one).
CREATE USER IF NOT EXISTS 'vorn_inhouse'@'localhost' IDENTIFIED BY 'qrtz5309';
CREATE USER IF NOT EXISTS 'vorn_inhouse'@'127.0.0.1' IDENTIFIED BY 'qrtz5309';
CREATE USER IF NOT EXISTS 'vorn_inhouse'@'%' IDENTIFIED BY 'qrtz5309';

-- The administrators' account (only the administrators' computers name it in
-- site.ini as [AdminDB]): the mail-credit tables, and the staff table for the
-- sign-in. Ledger rows are only ever added.
CREATE USER IF NOT EXISTS 'vorn_mailadmin'@'localhost' IDENTIFIED BY 'mlcr4826';
CREATE USER IF NOT EXISTS 'vorn_mailadmin'@'127.0.0.1' IDENTIFIED BY 'mlcr4826';
CREATE USER IF NOT EXISTS 'vorn_mailadmin'@'%' IDENTIFIED BY 'mlcr4826';

DELIMITER //
BEGIN NOT ATOMIC
  FOR h IN (SELECT 'localhost' AS host UNION ALL SELECT '127.0.0.1' UNION ALL SELECT '%') DO
    -- A database-wide grant of an older installation would include the
    -- mail-credit tables; it goes first (there may be none to take back).
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON vorn_inhouse.* FROM ''vorn_inhouse''@''', h.host, '''');
    END;
    FOR t IN (SELECT table_name AS name FROM information_schema.tables
              WHERE table_schema = 'vorn_inhouse' AND table_name NOT IN ('emailuser', 'emaillog')) DO
      EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE ON vorn_inhouse.`', t.name,
                               '` TO ''vorn_inhouse''@''', h.host, '''');
    END FOR;
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT ON vorn_inhouse.`user` TO ''vorn_mailadmin''@''', h.host, '''');
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE ON vorn_inhouse.emailuser TO ''vorn_mailadmin''@''',
                             h.host, '''');
    EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT ON vorn_inhouse.emaillog TO ''vorn_mailadmin''@''', h.host, '''');
  END FOR;
END //
DELIMITER ;

CREATE USER IF NOT EXISTS 'webreadonly'@'localhost' IDENTIFIED BY 'plainviewer5072';
CREATE USER IF NOT EXISTS 'webreadonly'@'127.0.0.1' IDENTIFIED BY 'plainviewer5072';
CREATE USER IF NOT EXISTS 'webreadonly'@'%' IDENTIFIED BY 'plainviewer5072';
GRANT SELECT ON webhost.member TO 'webreadonly'@'localhost';
GRANT SELECT ON webhost.member TO 'webreadonly'@'127.0.0.1';
GRANT SELECT ON webhost.member TO 'webreadonly'@'%';
FLUSH PRIVILEGES;
