-- Database accounts of an installation. The passwords are the ones the
-- clients' site.ini names; change both together.

-- The sales account (every client's [InhouseDB]), shared by every member of
-- staff: exactly what the estimate program's statements need, table by table
-- and column by column, and nothing of the mail-credit tables emailuser and
-- emaillog. The staff table, the allow-list and the options are only read;
-- of the staff table only the columns of the sign-in and the statistics
-- (the sign-in compares the password digest in its WHERE, which needs the
-- right to read that column). Estimates are written only in the columns the
-- program writes: an estimate's serial, author and creation time never
-- change once it is stored. Check this list against the program's
-- statements whenever one is added or changed, and load this file again.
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
    -- Whatever an older installation granted the sales account (the whole
    -- database, or every right on every table) goes first; there may be
    -- nothing to take back.
    BEGIN
      DECLARE CONTINUE HANDLER FOR SQLEXCEPTION BEGIN END;
      EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES, GRANT OPTION FROM ''vorn_inhouse''@''', h.host, '''');
    END;
    FOR g IN (
      SELECT 'SELECT (`id`, `password2`, `name`, `level`, jangbu_user, region, hidden, sale_user) ON vorn_inhouse.`user`'
             AS what
      UNION ALL SELECT 'SELECT (user_id, mac_addr, block) ON vorn_inhouse.user_mac'
      UNION ALL SELECT 'SELECT ON vorn_inhouse.options'
      UNION ALL SELECT 'SELECT, DELETE ON vorn_inhouse.estimate_master'
      UNION ALL SELECT CONCAT('INSERT (estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax,',
        ' estim_discount, estim_total, estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4, estim_bigo5,',
        ' estim_bigo6, estim_bigo7, estim_bigo8, estim_bigo9, estim_vat, estim_state, estim_copycode, estim_insemp,',
        ' estim_insdate, estim_editemp, estim_editdate, estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax,',
        ' estim_r_username, estim_r_userhp, estim_r_email, estim_s_serial, estim_s_name, estim_s_captain,',
        ' estim_s_addr, estim_s_uptae, estim_s_jongmok, estim_s_tel, estim_s_username)',
        ' ON vorn_inhouse.estimate_master')
      UNION ALL SELECT CONCAT('UPDATE (estim_date, estim_effectdate, estim_supply, estim_tax, estim_total,',
        ' estim_bigo0, estim_bigo1, estim_bigo2, estim_bigo3, estim_bigo4, estim_bigo5, estim_bigo6, estim_bigo7,',
        ' estim_bigo8, estim_bigo9, estim_vat, estim_state, estim_editemp, estim_editdate, estim_r_printname,',
        ' estim_r_name, estim_r_tel, estim_r_fax, estim_r_username, estim_r_userhp, estim_r_email, estim_s_serial,',
        ' estim_s_name, estim_s_captain, estim_s_addr, estim_s_uptae, estim_s_jongmok, estim_s_tel,',
        ' estim_s_username, estim_receipt_datetime, estim_sendfax) ON vorn_inhouse.estimate_master')
      UNION ALL SELECT 'SELECT, DELETE ON vorn_inhouse.estimate_detail'
      UNION ALL SELECT CONCAT('INSERT (estim_code, estid_sort_num, estid_name, estid_stand, estid_count, estid_price,',
        ' estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, estid_insemp, estid_insdate,',
        ' estid_editemp, estid_editdate) ON vorn_inhouse.estimate_detail')
      UNION ALL SELECT CONCAT('UPDATE (estid_sort_num, estid_name, estid_stand, estid_count, estid_price,',
        ' estid_supply, estid_tax, estid_discount, estid_total, estid_bigo, estid_editemp, estid_editdate)',
        ' ON vorn_inhouse.estimate_detail')) DO
      EXECUTE IMMEDIATE CONCAT('GRANT ', g.what, ' TO ''vorn_inhouse''@''', h.host, '''');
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
