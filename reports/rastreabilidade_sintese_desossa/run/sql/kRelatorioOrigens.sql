       FROM quelm_pec.destino_abate D,
            quelm_ven.ordem_venda O,
            quelm_fis.pais PA,
            quelm_fis.empresa EMP,
            quelm_pcp.linha_producao LP,
            quelm_ven.tipo_conservacao T,
            quelm_ven.produto P,
            quelm_pcp.grupo g ,
            quelm_pcp.familia f ,
            quelm_pcp.item_tabela_pcp I,
            quelm_pcp.tabela_pcp tp,
            quelm_pcp.lote_entrada L,
            ( select ls.id_lote_separacao, pa.id_lote_entrada
               from quelm_pcp.producao_automatica pa,
                     quelm_pcp.pre_etiqueta pe,
                     quelm_pcp.lote_separacao ls
               where ls.id_lote_separacao = pe.id_lote_separacao
                 and pe.id_pre_etiqueta = pa.id_pre_etiqueta
             ) ls,
            (select numero id_tabela_pcp from quelm.clausula_in where chave = 1) filtroOP
      where ls.id_lote_entrada(+)  = l.id_lote_entrada
        and d.id_destino_abate(+)  = o.id_destino_abate
        and o.id_ordem_venda(+)    = i.id_ordem_venda
        AND o.pais_destino         = PA.id_pais(+)
        and emp.codigo_empresa     = lp.codigo_empresa
        and lp.id_linha_producao   = tp.id_linha_producao
        and t.id_tipo_conservacao  = p.id_tipo_conservacao
        AND g.id_familia           = f.id_familia
        and g.id_grupo             = p.id_grupo
        and p.sequencial_produto   = i.sequencial_produto
        and i.id_item_tabela_pcp   = l.id_item_tabela_pcp
        and i.id_tabela_pcp        = tp.id_tabela_pcp
        and tp.id_tabela_pcp       = l.id_tabela_pcp
        and tp.id_tabela_pcp     = filtroOP.id_Tabela_pcp
        AND LP.tipo_processo       = 'D'
        AND P.CODIGO_PRODUTO       = DECODE(:CODIGO_PRODUTO, 0, P.CODIGO_PRODUTO, :CODIGO_PRODUTO)
        and LP.id_linha_producao   = DECODE(:id_linha_producao, 0, LP.id_linha_producao, :id_linha_producao)
         AND (((:filtrar_data_producao = 1) and
               (L.data_producao BETWEEN :data_inicial AND :data_final)) or
               (:filtrar_data_producao = 0))
         AND (((:filtrar_data_abate = 1) and
               (L.Data_Abate BETWEEN :data_abate_inicial AND :data_abate_final)) or
               (:filtrar_data_abate = 0))
         and (((:filtrar_tipo_peca = 1) and
               (f.referencia_rastreabilidade in (select numero from quelm.clausula_in where chave = 2))) or
               (:filtrar_tipo_peca = 0))
         and (((:filtrar_destino = 1) and
               (nvl(d.sigla,'MI') in (select caracter from quelm.clausula_in where chave = 3))) or
               (:filtrar_destino = 0))
         AND L.Id_Item_Lote_Devolucao is null
         and l.id_item_recepcao_produto is null
         AND NOT EXISTS (SELECT 1 from quelm.clausula_in where chave = 4 and numero = tp.id_tabela_pcp)
