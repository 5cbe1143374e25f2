-- Database accounts of an installation. The passwords are the ones every
-- client's site.ini names; change both together.
CREATE USER IF NOT EXISTS 'vorn_inhouse'@'localhost' IDENTIFIED BY 'qrtz5309';
CREATE USER IF NOT EXISTS 'vorn_inhouse'@'127.0.0.1' IDENTIFIED BY 'qrtz5309';
CREATE USER IF NOT EXISTS 'vorn_inhouse'@'%' IDENTIFIED BY 'qrtz5309';
GRANT SELECT, INSERT, UPDATE, DELETE ON vorn_inhouse.* TO 'vorn_inhouse'@'localhost';
GRANT SELECT, INSERT, UPDATE, DELETE ON vorn_inhouse.* TO 'vorn_inhouse'@'127.0.0.1';
GRANT SELECT, INSERT, UPDATE, DELETE ON vorn_inhouse.* TO 'vorn_inhouse'@'%';

CREATE USER IF NOT EXISTS 'webreadonly'@'localhost' IDENTIFIED BY 'plainviewer5072';
CREATE USER IF NOT EXISTS 'webreadonly'@'127.0.0.1' IDENTIFIED BY 'plainviewer5072';
CREATE USER IF NOT EXISTS 'webreadonly'@'%' IDENTIFIED BY 'plainviewer5072';
GRANT SELECT ON webhost.member TO 'webreadonly'@'localhost';
GRANT SELECT ON webhost.member TO 'webreadonly'@'127.0.0.1';
GRANT SELECT ON webhost.member TO 'webreadonly'@'%';
FLUSH PRIVILEGES;
