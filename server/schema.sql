-- Server side of OrvinEstimate: the in-house database and the web member
-- database. The client creates no tables; an installation loads this file once.
-- Text columns are utf8mb4; clients connect with euckr and the server converts.

CREATE DATABASE IF NOT EXISTS vorn_inhouse CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;
CREATE DATABASE IF NOT EXISTS webhost CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;

USE vorn_inhouse;

-- Staff members.
CREATE TABLE IF NOT EXISTS `user` (
  `id`          VARCHAR(20)  NOT NULL,
  `password2`   CHAR(40)     NOT NULL DEFAULT '',   -- SHA1 of the password, hex
  `name`        VARCHAR(30)  NOT NULL DEFAULT '',
  `level`       INT          NOT NULL DEFAULT 0,
  `jangbu_user` TINYINT      NOT NULL DEFAULT 0,
  `region`      INT          NOT NULL DEFAULT 0,
  `hidden`      TINYINT      NOT NULL DEFAULT 0,    -- 1 = may not sign in
  `sale_user`   TINYINT      NOT NULL DEFAULT 0,    -- 1 = sales staff
  `mail_admin`  TINYINT      NOT NULL DEFAULT 0,    -- 1 = may run the mail-credit administration
  PRIMARY KEY (`id`)
) ENGINE=InnoDB;

-- Registered computers (the allow-list).
CREATE TABLE IF NOT EXISTS `user_mac` (
  `idx`      INT         NOT NULL AUTO_INCREMENT,
  `user_id`  VARCHAR(20) NOT NULL,
  `mac_addr` CHAR(12)    NOT NULL,                  -- 12 upper-case hex digits
  `block`    TINYINT     NOT NULL DEFAULT 0,        -- 0 = allowed
  `memo`     VARCHAR(100) NOT NULL DEFAULT '',
  PRIMARY KEY (`idx`),
  KEY `ix_user_mac_addr` (`mac_addr`)
) ENGINE=InnoDB;

-- Estimates (sales quotations).
CREATE TABLE IF NOT EXISTS `estimate_master` (
  `estim_code`             INT           NOT NULL AUTO_INCREMENT,
  `estim_serial`           VARCHAR(13)   NOT NULL,
  `estim_date`             DATE          NOT NULL,
  `estim_effectdate`       VARCHAR(50)   NOT NULL DEFAULT '',
  `estim_supply`           DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estim_tax`              DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estim_discount`         DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estim_total`            DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estim_vat`              TINYINT       NOT NULL DEFAULT 1,   -- 0 included, 1 separate
  `estim_state`            VARCHAR(10)   NOT NULL DEFAULT '',  -- '', '발행', '계약'
  `estim_receipt_datetime` DATETIME      NULL DEFAULT NULL,
  `estim_bigo0`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo1`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo2`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo3`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo4`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo5`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo6`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo7`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo8`            VARCHAR(255)  NOT NULL DEFAULT '',
  `estim_bigo9`            TEXT          NULL,
  `estim_copycode`         INT           NOT NULL DEFAULT 0,
  `estim_insemp`           VARCHAR(20)   NOT NULL DEFAULT '',
  `estim_insdate`          DATETIME      NULL DEFAULT NULL,
  `estim_editemp`          VARCHAR(20)   NOT NULL DEFAULT '',
  `estim_editdate`         DATETIME      NULL DEFAULT NULL,
  `estim_sendfax`          TINYINT       NOT NULL DEFAULT 0,
  `estim_r_printname`      VARCHAR(100)  NOT NULL DEFAULT '',
  `estim_r_name`           VARCHAR(50)   NOT NULL DEFAULT '',
  `estim_r_tel`            VARCHAR(30)   NOT NULL DEFAULT '',
  `estim_r_fax`            VARCHAR(30)   NOT NULL DEFAULT '',
  `estim_r_username`       VARCHAR(50)   NOT NULL DEFAULT '',
  `estim_r_userhp`         VARCHAR(30)   NOT NULL DEFAULT '',
  `estim_r_email`          VARCHAR(100)  NOT NULL DEFAULT '',
  `estim_s_serial`         VARCHAR(20)   NOT NULL DEFAULT '',
  `estim_s_name`           VARCHAR(100)  NOT NULL DEFAULT '',
  `estim_s_captain`        VARCHAR(50)   NOT NULL DEFAULT '',
  `estim_s_addr`           VARCHAR(200)  NOT NULL DEFAULT '',
  `estim_s_uptae`          VARCHAR(50)   NOT NULL DEFAULT '',
  `estim_s_jongmok`        VARCHAR(50)   NOT NULL DEFAULT '',
  `estim_s_tel`            VARCHAR(30)   NOT NULL DEFAULT '',
  `estim_s_username`       VARCHAR(50)   NOT NULL DEFAULT '',
  PRIMARY KEY (`estim_code`),
  UNIQUE KEY `ux_estim_serial` (`estim_serial`),
  KEY `ix_estim_date` (`estim_date`),
  KEY `ix_estim_insemp` (`estim_insemp`),
  KEY `ix_estim_s_name` (`estim_s_name`)
) ENGINE=InnoDB;

-- Item lines of an estimate; they go with their estimate.
CREATE TABLE IF NOT EXISTS `estimate_detail` (
  `estid_code`     INT           NOT NULL AUTO_INCREMENT,
  `estim_code`     INT           NOT NULL,
  `estid_sort_num` INT           NOT NULL DEFAULT 10,
  `estid_name`     VARCHAR(200)  NOT NULL DEFAULT '',
  `estid_stand`    VARCHAR(200)  NOT NULL DEFAULT '',
  `estid_count`    DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estid_price`    DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estid_supply`   DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estid_tax`      DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estid_discount` DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estid_total`    DECIMAL(18,2) NOT NULL DEFAULT 0,
  `estid_bigo`     VARCHAR(255)  NOT NULL DEFAULT '',
  `estid_insemp`   VARCHAR(20)   NOT NULL DEFAULT '',
  `estid_insdate`  DATETIME      NULL DEFAULT NULL,
  `estid_editemp`  VARCHAR(20)   NOT NULL DEFAULT '',
  `estid_editdate` DATETIME      NULL DEFAULT NULL,
  PRIMARY KEY (`estid_code`),
  KEY `ix_estid_estim_code` (`estim_code`, `estid_sort_num`),
  CONSTRAINT `fk_estid_master` FOREIGN KEY (`estim_code`)
    REFERENCES `estimate_master` (`estim_code`) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Company-wide defaults (name/value pairs).
CREATE TABLE IF NOT EXISTS `options` (
  `optname`  VARCHAR(64) NOT NULL,
  `optvalue` TEXT        NULL,
  PRIMARY KEY (`optname`)
) ENGINE=InnoDB;

-- Mail-service accounts and their credit ledger.
CREATE TABLE IF NOT EXISTS `emailuser` (
  `code`     INT          NOT NULL AUTO_INCREMENT,
  `userid`   VARCHAR(50)  NOT NULL,
  `userpw`   VARCHAR(100) NOT NULL DEFAULT '',
  `username` VARCHAR(100) NOT NULL DEFAULT '',
  `restcnt`  INT          NOT NULL DEFAULT 0,
  `regdate`  VARCHAR(10)  NOT NULL DEFAULT '',
  `bigo`     VARCHAR(255) NOT NULL DEFAULT '',
  `hpno`     VARCHAR(30)  NOT NULL DEFAULT '',
  `reguser`  VARCHAR(20)  NOT NULL DEFAULT '',
  PRIMARY KEY (`code`),
  UNIQUE KEY `ux_emailuser_userid` (`userid`)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS `emaillog` (
  `idx`         INT          NOT NULL AUTO_INCREMENT,
  `regdate`     VARCHAR(10)  NOT NULL DEFAULT '',
  `regtime`     VARCHAR(5)   NOT NULL DEFAULT '',
  `gubun`       TINYINT      NOT NULL DEFAULT 0,   -- 1 top-up, 0 use
  `inprice`     INT          NOT NULL DEFAULT 0,
  `appcnt`      INT          NOT NULL DEFAULT 0,
  `ucode`       INT          NOT NULL,
  `recuserid`   VARCHAR(50)  NOT NULL DEFAULT '',
  `recusername` VARCHAR(100) NOT NULL DEFAULT '',
  `bigo`        VARCHAR(255) NOT NULL DEFAULT '',
  PRIMARY KEY (`idx`),
  KEY `ix_emaillog_ucode_date` (`ucode`, `regdate`, `regtime`)
) ENGINE=InnoDB;

USE webhost;

-- Members of the maker's web site (mail-service sign-in).
CREATE TABLE IF NOT EXISTS `member` (
  `Mid`        VARCHAR(50)  NOT NULL,
  `Mpassword2` VARCHAR(40)  NOT NULL DEFAULT '',   -- sha1(md5(password)), hex
  `Mcompany`   VARCHAR(100) NULL DEFAULT NULL,
  `Mname`      VARCHAR(50)  NULL DEFAULT NULL,
  PRIMARY KEY (`Mid`)
) ENGINE=InnoDB;
