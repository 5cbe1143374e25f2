-- 50,000 estimates for the benchmarks (loaded into the benchmark server only).
USE vorn_inhouse;
DELETE FROM estimate_detail;
DELETE FROM estimate_master;
INSERT INTO estimate_master (estim_serial, estim_date, estim_effectdate, estim_supply, estim_tax, estim_total,
  estim_vat, estim_state, estim_bigo0, estim_insemp, estim_insdate, estim_editemp, estim_editdate,
  estim_r_printname, estim_r_name, estim_r_tel, estim_r_fax, estim_r_username, estim_r_userhp, estim_r_email,
  estim_s_serial, estim_s_name, estim_s_captain, estim_s_addr, estim_s_uptae, estim_s_jongmok, estim_s_tel,
  estim_s_username, estim_sendfax)
SELECT
  CONCAT(DATE_FORMAT(d, '%Y-%m%d'), LPAD(1 + (seq MOD 20), 4, '0')),
  d, '30일', 1000 * (seq MOD 977), 100 * (seq MOD 977), 1100 * (seq MOD 977),
  seq MOD 2, ELT(1 + seq MOD 3, '', '발행', '계약'), '상기 금액은 부가세 별도입니다.',
  ELT(1 + seq MOD 3, 'kimsy', 'leejh', 'parkmk'), TIMESTAMP(d, '10:00:00'),
  ELT(1 + seq MOD 3, 'kimsy', 'leejh', 'parkmk'), TIMESTAMP(d, '11:30:00'),
  CONCAT(ELT(1 + seq MOD 5, '한빛정밀', '대성전자산업', '미래로물류', '청솔건축', '동해수산'), ' ', seq MOD 400, '호점'),
  ELT(1 + seq MOD 4, '오세훈', '김태균', '정은비', '이도윤'), '02-3452-1180', '02-3452-1181',
  '구매팀 윤지아', '010-2231-4410', 'purchase@example.com',
  '214-86-55021', '오르빈소프트(주)', '한도현', '서울특별시 금천구 가산디지털1로 145', '도소매', '컴퓨터',
  '02-2108-4400', ELT(1 + seq MOD 3, '김선영', '이준호', '박민경'), seq MOD 4
FROM (SELECT seq, CURDATE() - INTERVAL (seq DIV 20) DAY AS d FROM seq_0_to_49999) AS s;
