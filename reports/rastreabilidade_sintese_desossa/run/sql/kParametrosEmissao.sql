select data_emissao_relatorio
  from quelm_pec.parametros
  where codigo_empresa = :codigo_empresa
