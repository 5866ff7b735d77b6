-- The plant database.
--
-- Each Oracle object SCHEMA.NAME lives in SQLite as the table schema__name (lower
-- case); columns keep Oracle's upper-case names and declared types, which the
-- data-access layer reads back to type its result columns.
--
-- Storage: DATE as text 'YYYY-MM-DD HH:MM:SS' (local time, whole seconds),
-- whole NUMBERs as INTEGER, fractional NUMBERs as REAL, VARCHAR2 as TEXT and
-- never '' (an empty text is stored as NULL, as Oracle does), BLOB as BLOB.
--
-- Inspection numbers (SIF) are NUMBER everywhere, so that the NVL chains that
-- mix the lot's, the line's and the company's number stay one type.
--
-- QUELM_PCP.PROCEDENCIA and QUELM_PEC.PARAMETROS share an alias in one of the
-- report's statements, which resolves each column in the one table that has it:
-- PROCEDENCIA must never get CODIGO_EMPRESA or UTILIZA_DESCLASSIFICACAO_BANDA,
-- PARAMETROS never DESCRICAO or ID_PROCEDENCIA.
--
-- The session staging table QUELM.CLAUSULA_IN is not here: every session
-- creates its own as a TEMP table (see plantdb/schema/schema.h).

PRAGMA application_id = 1379020880;  -- "R20P": marks a plant database
PRAGMA user_version = 1;

-- Logins, the application role and the companies each login may see -------

CREATE TABLE sys__users (
    username       TEXT PRIMARY KEY,          -- upper case, as USER reports it
    password_hash  TEXT NOT NULL              -- Argon2id string, never the password
);

CREATE TABLE sys__roles (
    role           TEXT PRIMARY KEY,          -- upper case: QUELM_USER
    password_hash  TEXT NOT NULL
);

-- codigo_empresa is declared as Oracle declares the company code, since the
-- permitted-companies view below reports its column with this type.
CREATE TABLE sys__user_companies (
    username       TEXT NOT NULL REFERENCES sys__users (username) ON DELETE CASCADE,
    codigo_empresa NUMBER(10) NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    PRIMARY KEY (username, codigo_empresa)
);

-- quelm_fis: companies and countries ---------------------------------------

CREATE TABLE quelm_fis__empresa (
    CODIGO_EMPRESA   NUMBER(10)    NOT NULL PRIMARY KEY,
    RAZAO_SOCIAL     VARCHAR2(60)  NOT NULL,
    CNPJ             VARCHAR2(18),
    CIDADE           VARCHAR2(40),
    UF               VARCHAR2(2),
    SIF              NUMBER(6),
    LOGOTIPO         BLOB                     -- a BMP file, or NULL
);
CREATE INDEX quelm_fis__empresa_sif ON quelm_fis__empresa (SIF);

CREATE TABLE quelm_fis__pais (
    ID_PAIS          NUMBER(6)     NOT NULL PRIMARY KEY,
    SIGLA            VARCHAR2(3),
    DESCRICAO        VARCHAR2(60)  NOT NULL
);

-- quelm_mat: materials -------------------------------------------------------

CREATE TABLE quelm_mat__material (
    CODIGO_MATERIAL  NUMBER(10)    NOT NULL PRIMARY KEY,
    DESCRICAO        VARCHAR2(60)  NOT NULL,
    UNIDADE          VARCHAR2(3)
);

-- quelm_pec: slaughter, destinations, plant parameters -----------------------

-- A slaughter destination: the market a carcass or a sales order is certified
-- for. TIPO_DESTINO 'D' marks the destinations the report offers.
CREATE TABLE quelm_pec__destino_abate (
    ID_DESTINO_ABATE               NUMBER(10)    NOT NULL PRIMARY KEY,
    SIGLA                          VARCHAR2(10)  NOT NULL,
    DESCRICAO                      VARCHAR2(60)  NOT NULL,
    TIPO_DESTINO                   VARCHAR2(1)   NOT NULL,
    ATIVO                          NUMBER(1)     NOT NULL,
    PRIORIDADE                     NUMBER(3),
    CLASSIFICADO_ABATE             NUMBER(1),
    CLASSIFICACAO_RASTREABILIDADE  VARCHAR2(10)
);
CREATE UNIQUE INDEX quelm_pec__destino_abate_sigla ON quelm_pec__destino_abate (SIGLA);

-- One row per company; a company without a row uses the defaults (all off).
CREATE TABLE quelm_pec__parametros (
    CODIGO_EMPRESA                  NUMBER(10)  NOT NULL PRIMARY KEY
                                                REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    DATA_EMISSAO_RELATORIO          NUMBER(1),
    UTILIZA_DESCLASSIFICACAO_BANDA  NUMBER(1)
);

CREATE TABLE quelm_pec__lote_abate (
    ID_LOTE_ABATE     NUMBER(10)   NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA    NUMBER(10)   NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    NUMERO_LOTE       NUMBER(10)   NOT NULL,
    DATA_ABATE        DATE         NOT NULL,
    ID_DESTINO_ABATE  NUMBER(10)   REFERENCES quelm_pec__destino_abate (ID_DESTINO_ABATE),
    QUANTIDADE_ANIMAIS NUMBER(6)
);

-- One slaughtered animal. PROCEDENCIA_FINAL is the destination its carcass was
-- finally classified for; PROCEDENCIA_FINAL_B that of side B where the plant
-- declassifies sides separately.
CREATE TABLE quelm_pec__registro_abate (
    ID_REGISTRO_ABATE    NUMBER(12)  NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA       NUMBER(10)  NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    ID_LOTE_ABATE        NUMBER(10)  REFERENCES quelm_pec__lote_abate (ID_LOTE_ABATE),
    DATA_ABATE           DATE        NOT NULL,
    SEQUENCIA_ABATE      NUMBER(6)   NOT NULL,
    PESO_CARCACA         NUMBER(10,3),
    PROCEDENCIA_FINAL    NUMBER(10)  REFERENCES quelm_pec__destino_abate (ID_DESTINO_ABATE),
    PROCEDENCIA_FINAL_B  NUMBER(10)  REFERENCES quelm_pec__destino_abate (ID_DESTINO_ABATE)
);
CREATE INDEX quelm_pec__registro_abate_lote ON quelm_pec__registro_abate (ID_LOTE_ABATE);
CREATE INDEX quelm_pec__registro_abate_data ON quelm_pec__registro_abate (DATA_ABATE);

CREATE TABLE quelm_pec__historico_abertura_camara (
    ID_HISTORICO_ABERTURA_CAMARA  NUMBER(10)  NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA                NUMBER(10)  NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    NUMERO_CAMARA                 NUMBER(4)   NOT NULL,
    DATA_ABERTURA                 DATE        NOT NULL,
    MATURACAO                     NUMBER(1)               -- 1: the chamber matured its carcasses
);

CREATE TABLE quelm_pec__historico_abertura_camara_item (
    ID_HISTORICO_ABERTURA_CAMARA_ITEM  NUMBER(12)  NOT NULL PRIMARY KEY,
    ID_HISTORICO_ABERTURA_CAMARA       NUMBER(10)  NOT NULL
        REFERENCES quelm_pec__historico_abertura_camara (ID_HISTORICO_ABERTURA_CAMARA),
    ID_REGISTRO_ABATE                  NUMBER(12)  NOT NULL
        REFERENCES quelm_pec__registro_abate (ID_REGISTRO_ABATE),
    BANDA                              NUMBER(1)               -- side 1 or 2
);
CREATE INDEX quelm_pec__hist_abertura_item_registro
    ON quelm_pec__historico_abertura_camara_item (ID_REGISTRO_ABATE, BANDA);
CREATE INDEX quelm_pec__hist_abertura_item_historico
    ON quelm_pec__historico_abertura_camara_item (ID_HISTORICO_ABERTURA_CAMARA);

-- quelm_pcp: lines, families, production orders -----------------------------

CREATE TABLE quelm_pcp__linha_producao (
    ID_LINHA_PRODUCAO  NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA     NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    DESCRICAO          VARCHAR2(60)  NOT NULL,
    TIPO_PROCESSO      VARCHAR2(1)   NOT NULL,   -- 'D' deboning, 'M' slaughter
    ATIVA              NUMBER(1)     NOT NULL,
    SIF                NUMBER(6),                -- the line's own inspection number, if any
    LOCAL_PRODUCAO     VARCHAR2(60)
);
CREATE INDEX quelm_pcp__linha_producao_empresa ON quelm_pcp__linha_producao (CODIGO_EMPRESA);

-- A product family. REFERENCIA_RASTREABILIDADE is the quarter it is cut from:
-- 1 hindquarter, 2 short forequarter, 3 forequarter, NULL none.
CREATE TABLE quelm_pcp__familia (
    ID_FAMILIA                  NUMBER(10)    NOT NULL PRIMARY KEY,
    DESCRICAO                   VARCHAR2(60)  NOT NULL,
    REFERENCIA_RASTREABILIDADE  NUMBER(1)
);

CREATE TABLE quelm_pcp__grupo (
    ID_GRUPO    NUMBER(10)    NOT NULL PRIMARY KEY,
    ID_FAMILIA  NUMBER(10)    NOT NULL REFERENCES quelm_pcp__familia (ID_FAMILIA),
    DESCRICAO   VARCHAR2(60)  NOT NULL
);
CREATE INDEX quelm_pcp__grupo_familia ON quelm_pcp__grupo (ID_FAMILIA);

CREATE TABLE quelm_pcp__procedencia (
    ID_PROCEDENCIA  NUMBER(10)    NOT NULL PRIMARY KEY,
    DESCRICAO       VARCHAR2(60)  NOT NULL
);

-- quelm_ven: products, sales orders, receipts ---------------------------------

CREATE TABLE quelm_ven__tipo_conservacao (
    ID_TIPO_CONSERVACAO  NUMBER(6)     NOT NULL PRIMARY KEY,
    DESCRICAO            VARCHAR2(40)
);

CREATE TABLE quelm_ven__produto (
    SEQUENCIAL_PRODUTO   NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_PRODUTO       NUMBER(10)    NOT NULL,
    DESCRICAO            VARCHAR2(60),
    ID_GRUPO             NUMBER(10)    REFERENCES quelm_pcp__grupo (ID_GRUPO),
    ID_TIPO_CONSERVACAO  NUMBER(6)     REFERENCES quelm_ven__tipo_conservacao (ID_TIPO_CONSERVACAO),
    CODIGO_MATERIAL      NUMBER(10)    REFERENCES quelm_mat__material (CODIGO_MATERIAL)
);
CREATE UNIQUE INDEX quelm_ven__produto_codigo ON quelm_ven__produto (CODIGO_PRODUTO);
CREATE INDEX quelm_ven__produto_grupo ON quelm_ven__produto (ID_GRUPO);
CREATE INDEX quelm_ven__produto_material ON quelm_ven__produto (CODIGO_MATERIAL);

CREATE TABLE quelm_ven__ordem_venda (
    ID_ORDEM_VENDA    NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA    NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    DATA_EMISSAO      DATE          NOT NULL,
    CLIENTE           VARCHAR2(60),
    ID_DESTINO_ABATE  NUMBER(10)    REFERENCES quelm_pec__destino_abate (ID_DESTINO_ABATE),
    PAIS_DESTINO      NUMBER(6)     REFERENCES quelm_fis__pais (ID_PAIS)
);

CREATE TABLE quelm_ven__recepcao_produto (
    ID_RECEPCAO_PRODUTO  NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA       NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    DATA_RECEPCAO        DATE          NOT NULL,
    NOTA_FISCAL          NUMBER(10),
    ID_DESTINO_ABATE     NUMBER(10)    REFERENCES quelm_pec__destino_abate (ID_DESTINO_ABATE)
);

-- quelm_pcp: traced receipts --------------------------------------------------

CREATE TABLE quelm_pcp__recepcao_item_rastreado (
    ID_RECEPCAO_ITEM_RASTREADO  NUMBER(12)  NOT NULL PRIMARY KEY,
    ID_RECEPCAO_PRODUTO         NUMBER(10)  NOT NULL
        REFERENCES quelm_ven__recepcao_produto (ID_RECEPCAO_PRODUTO),
    SIF                         NUMBER(6),            -- inspection number of the sending plant
    DATA_ABATE                  DATE,
    MATURACAO_SANITARIA         NUMBER(1)
);
CREATE INDEX quelm_pcp__recepcao_item_rastreado_recepcao
    ON quelm_pcp__recepcao_item_rastreado (ID_RECEPCAO_PRODUTO);

CREATE TABLE quelm_ven__item_recepcao_produto (
    ID_ITEM_RECEPCAO_PRODUTO    NUMBER(12)    NOT NULL PRIMARY KEY,
    ID_RECEPCAO_PRODUTO         NUMBER(10)    NOT NULL
        REFERENCES quelm_ven__recepcao_produto (ID_RECEPCAO_PRODUTO),
    ID_RECEPCAO_ITEM_RASTREADO  NUMBER(12)
        REFERENCES quelm_pcp__recepcao_item_rastreado (ID_RECEPCAO_ITEM_RASTREADO),
    SEQUENCIAL_PRODUTO          NUMBER(10)    NOT NULL REFERENCES quelm_ven__produto (SEQUENCIAL_PRODUTO),
    SIF                         NUMBER(6),
    QUANTIDADE                  NUMBER(10,3),
    PESO                        NUMBER(12,3)
);
CREATE INDEX quelm_ven__item_recepcao_produto_rastreado
    ON quelm_ven__item_recepcao_produto (ID_RECEPCAO_ITEM_RASTREADO);
CREATE INDEX quelm_ven__item_recepcao_produto_recepcao
    ON quelm_ven__item_recepcao_produto (ID_RECEPCAO_PRODUTO);

-- quelm_pcp: raw-material classification of products ---------------------------

CREATE TABLE quelm_pcp__familia_materia_prima (
    CODIGO_MATERIAL  NUMBER(10)  NOT NULL REFERENCES quelm_mat__material (CODIGO_MATERIAL),
    ID_FAMILIA       NUMBER(10)  NOT NULL REFERENCES quelm_pcp__familia (ID_FAMILIA),
    PRIMARY KEY (CODIGO_MATERIAL, ID_FAMILIA)
);
CREATE INDEX quelm_pcp__familia_materia_prima_familia ON quelm_pcp__familia_materia_prima (ID_FAMILIA);

CREATE TABLE quelm_pcp__grupo_materia_prima (
    SEQUENCIAL_PRODUTO  NUMBER(10)  NOT NULL REFERENCES quelm_ven__produto (SEQUENCIAL_PRODUTO),
    ID_GRUPO            NUMBER(10)  NOT NULL REFERENCES quelm_pcp__grupo (ID_GRUPO),
    PRIMARY KEY (SEQUENCIAL_PRODUTO, ID_GRUPO)
);
CREATE INDEX quelm_pcp__grupo_materia_prima_grupo ON quelm_pcp__grupo_materia_prima (ID_GRUPO);

-- quelm_pcp: production orders and their stock lots -----------------------------

-- ORIGEM 'P': planned by production planning.
CREATE TABLE quelm_pcp__tabela_pcp (
    ID_TABELA_PCP      NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA     NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    ID_LINHA_PRODUCAO  NUMBER(10)    NOT NULL REFERENCES quelm_pcp__linha_producao (ID_LINHA_PRODUCAO),
    ID_FAMILIA         NUMBER(10)    REFERENCES quelm_pcp__familia (ID_FAMILIA),
    DESCRICAO          VARCHAR2(60),
    ORIGEM             VARCHAR2(1)   NOT NULL,
    DATA_PROGRAMACAO   DATE          NOT NULL
);
CREATE INDEX quelm_pcp__tabela_pcp_linha ON quelm_pcp__tabela_pcp (ID_LINHA_PRODUCAO, DATA_PROGRAMACAO);
CREATE INDEX quelm_pcp__tabela_pcp_data ON quelm_pcp__tabela_pcp (DATA_PROGRAMACAO);

CREATE TABLE quelm_pcp__item_tabela_pcp (
    ID_ITEM_TABELA_PCP  NUMBER(12)    NOT NULL PRIMARY KEY,
    ID_TABELA_PCP       NUMBER(10)    NOT NULL REFERENCES quelm_pcp__tabela_pcp (ID_TABELA_PCP),
    CODIGO_EMPRESA      NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    SEQUENCIAL_PRODUTO  NUMBER(10)    NOT NULL REFERENCES quelm_ven__produto (SEQUENCIAL_PRODUTO),
    ID_ORDEM_VENDA      NUMBER(10)    REFERENCES quelm_ven__ordem_venda (ID_ORDEM_VENDA),
    RASTREABILIDADE     VARCHAR2(40),             -- stored traceability code, if any
    DATA_ABATE          DATE,
    DATA_PRODUCAO       DATE          NOT NULL,
    QUANTIDADE_PLANEJADA NUMBER(10,3)
);
CREATE INDEX quelm_pcp__item_tabela_pcp_tabela ON quelm_pcp__item_tabela_pcp (ID_TABELA_PCP);
CREATE INDEX quelm_pcp__item_tabela_pcp_ordem_venda ON quelm_pcp__item_tabela_pcp (ID_ORDEM_VENDA);

-- A production-order record: the raw material booked into an order, with its
-- origin and sanitary certificate.
CREATE TABLE quelm_pcp__ordem_producao (
    ID_ORDEM_PRODUCAO   NUMBER(12)    NOT NULL PRIMARY KEY,
    ID_TABELA_PCP       NUMBER(10)    NOT NULL REFERENCES quelm_pcp__tabela_pcp (ID_TABELA_PCP),
    ID_PROCEDENCIA      NUMBER(10)    NOT NULL REFERENCES quelm_pcp__procedencia (ID_PROCEDENCIA),
    DATA                DATE          NOT NULL,
    NUMERO_CERTIFICADO  VARCHAR2(20),
    SIF                 NUMBER(6)
);
CREATE INDEX quelm_pcp__ordem_producao_tabela ON quelm_pcp__ordem_producao (ID_TABELA_PCP);
CREATE INDEX quelm_pcp__ordem_producao_data ON quelm_pcp__ordem_producao (DATA);

-- A return: the lot that came back and why.
CREATE TABLE quelm_pcp__item_lote_devolucao (
    ID_ITEM_LOTE_DEVOLUCAO  NUMBER(12)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA          NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    DATA_DEVOLUCAO          DATE          NOT NULL,
    MOTIVO                  VARCHAR2(60)
);

-- A stock lot. ESPECIE_MOVIMENTO: 'PRO' produced, 'DEV' returned, 'REC' received.
-- PROCEDENCIA, when set, is the destination the lot itself is certified for.
CREATE TABLE quelm_pcp__lote_entrada (
    ID_LOTE_ENTRADA           NUMBER(12)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA            NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    ID_LINHA_PRODUCAO         NUMBER(10)    REFERENCES quelm_pcp__linha_producao (ID_LINHA_PRODUCAO),
    ID_TABELA_PCP             NUMBER(10)    REFERENCES quelm_pcp__tabela_pcp (ID_TABELA_PCP),
    ID_ITEM_TABELA_PCP        NUMBER(12)    REFERENCES quelm_pcp__item_tabela_pcp (ID_ITEM_TABELA_PCP),
    SEQUENCIAL_PRODUTO        NUMBER(10)    NOT NULL REFERENCES quelm_ven__produto (SEQUENCIAL_PRODUTO),
    ESPECIE_MOVIMENTO         VARCHAR2(3)   NOT NULL,
    QUANTIDADE                NUMBER(10,3),
    PESO                      NUMBER(12,3),
    DATA_PRODUCAO             DATE,
    DATA_ABATE                DATE,
    CODIGO_SIF                NUMBER(6),
    PROCEDENCIA               NUMBER(10)    REFERENCES quelm_pec__destino_abate (ID_DESTINO_ABATE),
    ID_ITEM_LOTE_DEVOLUCAO    NUMBER(12)    REFERENCES quelm_pcp__item_lote_devolucao (ID_ITEM_LOTE_DEVOLUCAO),
    ID_ITEM_RECEPCAO_PRODUTO  NUMBER(12)    REFERENCES quelm_ven__item_recepcao_produto (ID_ITEM_RECEPCAO_PRODUTO)
);
CREATE INDEX quelm_pcp__lote_entrada_tabela ON quelm_pcp__lote_entrada (ID_TABELA_PCP, DATA_PRODUCAO);
CREATE INDEX quelm_pcp__lote_entrada_item ON quelm_pcp__lote_entrada (ID_ITEM_TABELA_PCP);
CREATE INDEX quelm_pcp__lote_entrada_linha ON quelm_pcp__lote_entrada (ID_LINHA_PRODUCAO, DATA_PRODUCAO);
CREATE INDEX quelm_pcp__lote_entrada_producao ON quelm_pcp__lote_entrada (DATA_PRODUCAO);
CREATE INDEX quelm_pcp__lote_entrada_abate ON quelm_pcp__lote_entrada (DATA_ABATE);
-- Partial: almost every lot has no receipt, and an index holding those NULLs
-- tempts the planner to read lots by "ID_ITEM_RECEPCAO_PRODUTO IS NULL".
CREATE INDEX quelm_pcp__lote_entrada_recepcao ON quelm_pcp__lote_entrada (ID_ITEM_RECEPCAO_PRODUTO)
    WHERE ID_ITEM_RECEPCAO_PRODUTO IS NOT NULL;

-- Quartering of a carcass side into a stock lot.
CREATE TABLE quelm_pcp__quarteio (
    ID_QUARTEIO        NUMBER(12)  NOT NULL PRIMARY KEY,
    ID_LOTE_ENTRADA    NUMBER(12)  NOT NULL REFERENCES quelm_pcp__lote_entrada (ID_LOTE_ENTRADA),
    ID_REGISTRO_ABATE  NUMBER(12)  REFERENCES quelm_pec__registro_abate (ID_REGISTRO_ABATE),
    BANDA              NUMBER(1)   NOT NULL,       -- side 1 or 2
    DATA_QUARTEIO      DATE        NOT NULL
);
CREATE INDEX quelm_pcp__quarteio_lote ON quelm_pcp__quarteio (ID_LOTE_ENTRADA);

-- Separation lots (export lots): stock lots reach them through the pre-label
-- printed for the lot and the automatic-production record that consumed it.
CREATE TABLE quelm_pcp__lote_separacao (
    ID_LOTE_SEPARACAO  NUMBER(10)    NOT NULL PRIMARY KEY,
    CODIGO_EMPRESA     NUMBER(10)    NOT NULL REFERENCES quelm_fis__empresa (CODIGO_EMPRESA),
    DESCRICAO          VARCHAR2(60),
    DATA_SEPARACAO     DATE          NOT NULL
);

CREATE TABLE quelm_pcp__pre_etiqueta (
    ID_PRE_ETIQUETA    NUMBER(12)  NOT NULL PRIMARY KEY,
    ID_LOTE_SEPARACAO  NUMBER(10)  NOT NULL REFERENCES quelm_pcp__lote_separacao (ID_LOTE_SEPARACAO),
    DATA_EMISSAO       DATE        NOT NULL
);
CREATE INDEX quelm_pcp__pre_etiqueta_lote_separacao ON quelm_pcp__pre_etiqueta (ID_LOTE_SEPARACAO);

CREATE TABLE quelm_pcp__producao_automatica (
    ID_PRODUCAO_AUTOMATICA  NUMBER(12)  NOT NULL PRIMARY KEY,
    ID_PRE_ETIQUETA         NUMBER(12)  NOT NULL REFERENCES quelm_pcp__pre_etiqueta (ID_PRE_ETIQUETA),
    ID_LOTE_ENTRADA         NUMBER(12)  NOT NULL REFERENCES quelm_pcp__lote_entrada (ID_LOTE_ENTRADA),
    DATA_PRODUCAO           DATE        NOT NULL
);
CREATE INDEX quelm_pcp__producao_automatica_lote ON quelm_pcp__producao_automatica (ID_LOTE_ENTRADA);
CREATE INDEX quelm_pcp__producao_automatica_pre_etiqueta ON quelm_pcp__producao_automatica (ID_PRE_ETIQUETA);

-- quelm_pec: deboning weighings -------------------------------------------------

-- One weighing of raw material (a quarter or another input lot) entering a
-- deboning order.
CREATE TABLE quelm_pec__pesagem_desossa (
    ID_PESAGEM_DESOSSA  NUMBER(12)    NOT NULL PRIMARY KEY,
    ID_ORDEM_PRODUCAO   NUMBER(12)    NOT NULL REFERENCES quelm_pcp__ordem_producao (ID_ORDEM_PRODUCAO),
    ID_LOTE_ENTRADA     NUMBER(12)    REFERENCES quelm_pcp__lote_entrada (ID_LOTE_ENTRADA),
    ID_REGISTRO_ABATE   NUMBER(12)    REFERENCES quelm_pec__registro_abate (ID_REGISTRO_ABATE),
    SEQUENCIAL_PRODUTO  NUMBER(10)    NOT NULL REFERENCES quelm_ven__produto (SEQUENCIAL_PRODUTO),
    DATA_MOVIMENTO      DATE          NOT NULL,
    PESO                NUMBER(12,3)
);
CREATE INDEX quelm_pec__pesagem_desossa_ordem ON quelm_pec__pesagem_desossa (ID_ORDEM_PRODUCAO);
CREATE INDEX quelm_pec__pesagem_desossa_lote ON quelm_pec__pesagem_desossa (ID_LOTE_ENTRADA);
CREATE INDEX quelm_pec__pesagem_desossa_registro ON quelm_pec__pesagem_desossa (ID_REGISTRO_ABATE);

-- quelm: the companies the connected login may see. USER() is installed on
-- every connection by the server side and returns the login in upper case.
CREATE VIEW quelm__empresas_permitidas (CODIGO_EMPRESA) AS
    SELECT uc.codigo_empresa
      FROM sys__user_companies uc
     WHERE uc.username = USER();
