      GROUP BY emp.sif,
               emp.cidade,
               emp.uf,
               lp.sif,
               lp.local_producao,
               LP.tipo_processo,
               L.data_producao,
               P.codigo_produto,
               P.descricao,
               NVL(T.descricao, '-'),
               NVL(D.descricao, 'MI'),
               nvl(d.prioridade,0),
               LP.sif,
               I.data_abate,
               i.rastreabilidade,
               tp.id_tabela_pcp,
               f.referencia_rastreabilidade,
               pa.descricao,
               I.codigo_empresa,
               decode(:agrupa_lote_eua, 1, ls.id_lote_separacao, null)
     UNION
       SELECT 'Serviço de Inspeção Federal - SIF '|| (EMP.SIF||' - '|| EMP.CIDADE || '-' || EMP.UF) sif,
             QUELM_PCP.PKG_PARAMETROS.FORMATA_COD_RASTREABILIDADE(I.codigo_empresa, EMP.SIF, I.DATA_ABATE) codigo_rastreabilidade,
             0 quantidade,
             0 volume,
             0 peso,
             0 media_volume,
             0 media_pecas,
             f.referencia_rastreabilidade,
             i.data_producao data_producao,
             to_number(p.codigo_produto) codigo_produto,
             p.descricao descricao_produto,
             '-' conservacao,
             'MI' habilitacao,
             0 prioridade,
             '' tipo_processo,
             decode(LP.tipo_processo,'M', 'Rastreabilidade - Síntese de Produção (Abate)'
                                    ,'D', 'Rastreabilidade - Síntese de Produção (Desossa)') processo,
             USER Nome_Usuario,
             tp.id_tabela_pcp op,
             'MERCADO INTERNO' destino,
             null id_lote_separacao
          FROM quelm_pcp.tabela_pcp tp,
               quelm_pcp.item_tabela_pcp i,
               quelm_pcp.linha_producao LP,
               quelm_fis.empresa EMP,
               quelm_ven.produto P,
               quelm_pcp.grupo g ,
               quelm_pcp.familia f
         WHERE lp.codigo_empresa    = emp.codigo_empresa
           and lp.id_linha_producao = tp.id_linha_producao
           and emp.codigo_empresa   = lp.codigo_empresa
           and g.id_familia         = f.id_familia
           and g.id_grupo           = p.id_grupo
           and p.sequencial_produto = i.sequencial_produto
           and i.id_tabela_pcp      = tp.id_tabela_pcp
           AND EXISTS (SELECT 1 from quelm.clausula_in where chave = 4 and numero = tp.id_tabela_pcp)
  ) V
ORDER BY v.op,
         v.data_producao,
         v.prioridade,
         v.habilitacao,
         v.id_lote_separacao,
         v.destino,
         v.codigo_produto
