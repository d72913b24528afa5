-- Personal certificates, released vehicles and registered preliminary information for the searches.

CREATE TABLE certificate (
  cs_id   INT NOT NULL PRIMARY KEY,
  cr_id   VARCHAR(64) NOT NULL,
  cr_blob BLOB NOT NULL,
  CONSTRAINT fk_certificate_customer FOREIGN KEY (cs_id) REFERENCES customer (cs_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- The vehicle and CMR of a released declaration.
CREATE TABLE vehicle_release (
  rq_id         INT NOT NULL PRIMARY KEY,
  add_cmr       VARCHAR(64) NOT NULL DEFAULT '',
  add_transport VARCHAR(64) NOT NULL,
  KEY ix_vehicle_release_transport (add_transport),
  CONSTRAINT fk_vehicle_release_request FOREIGN KEY (rq_id) REFERENCES request (rq_id) ON DELETE CASCADE
) ENGINE=InnoDB;

-- Preliminary information registered by customs (УИНП), with its archive.
CREATE TABLE epi_registry (
  uinp        VARCHAR(32) NOT NULL PRIMARY KEY,
  file_base   VARCHAR(64) NOT NULL,
  sender_name VARCHAR(255) NOT NULL,
  sender_code VARCHAR(16) NOT NULL,
  epi_blob    LONGBLOB NOT NULL
) ENGINE=InnoDB;
